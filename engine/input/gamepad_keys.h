// A gamepad stands in for the keyboard: its left stick and d-pad hold the movement keys, its
// buttons the keys of the actions they are bound to. The mapping is a plain function of the
// pad's state, with no device behind it; the window turns a real pad's state into PadState.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>

#include "engine/input/keys.h"
#include "engine/math/types.h"

namespace engine {

// Buttons by position (south is the bottom face button), so any layout maps the same way.
enum class PadButton : uint8_t {
    South,
    East,
    West,
    North,
    Back,
    Start,
    LeftShoulder,
    RightShoulder,
    LeftTrigger, // a trigger counts as pressed past half its travel
    RightTrigger,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    Count
};

struct PadState {
    Vec2 left_stick{0.0f}; // x right, y up, each in [-1, 1]
    std::array<bool, size_t(PadButton::Count)> buttons{};
    bool& operator[](PadButton b) { return buttons[size_t(b)]; }
    bool operator[](PadButton b) const { return buttons[size_t(b)]; }
};

struct PadBinding {
    Key up = Key::W, down = Key::S, left = Key::A, right = Key::D;
    // The key each button holds; the d-pad's own entries are unused (it holds the movement keys).
    std::array<std::optional<Key>, size_t(PadButton::Count)> buttons{};
    // Stick deflections shorter than this (a fraction of full travel) are rest: worn sticks
    // never quite centre.
    float dead_zone = 0.25f;
};

// The player's default keys: south jumps (space), west attacks and throws (o), north is the
// second attack (p), east dashes (l); start and back are Return and Escape (the arena's start
// and restart); the right shoulder is Tab (the arena's next character). The triggers repeat the
// second attack and the dash, for thumbs that stay on the stick.
PadBinding default_pad_binding();

using KeySet = std::bitset<size_t(Key::Count)>;

// The keys the pad holds. The stick is read in eight sectors of 45 degrees, so a diagonal holds
// two movement keys and a push a little off straight holds one; inside the dead zone it holds
// none. The d-pad holds the same keys as the stick, and both together hold each key once.
KeySet pad_keys(const PadState& pad, const PadBinding& binding);

} // namespace engine
