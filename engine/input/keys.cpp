// Key names, lower case as scripts write them.
#include "engine/input/keys.h"

#include <array>
#include <string>

namespace engine {

namespace {

// Maps keys to names and back through one table indexed by the Key value, so its order must match
// the enum's: Num0 is 26, and entry 26 is "0".
constexpr std::array<std::string_view, size_t(Key::Count)> kNames = {
    "a",     "b",      "c",      "d",   "e",  "f",    "g",    "h",     "i",      "j",     "k", "l",
    "m",     "n",      "o",      "p",   "q",  "r",    "s",    "t",     "u",      "v",     "w", "x",
    "y",     "z",      "0",      "1",   "2",  "3",    "4",    "5",     "6",      "7",     "8", "9",
    "space", "return", "escape", "tab", "up", "down", "left", "right", "lshift", "rshift"};

} // namespace

// Matches exactly, so "A" finds nothing.
std::optional<Key> key_from_name(std::string_view name) {
    for (size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name)
            return static_cast<Key>(i);
    return std::nullopt;
}

// Key::Count must not be passed: it indexes past the end.
std::string_view key_name(Key key) {
    return kNames[size_t(key)];
}

} // namespace engine
