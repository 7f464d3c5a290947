// Typing into an input field, keeping whole UTF-8 characters.
#include "engine/ui/input_field.h"

#include "engine/runtime/engine.h"

namespace engine {

namespace {

// Counts the bytes that are not continuation bytes (10xxxxxx), so 61 C3 A9 gives 2.
size_t utf8_length(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}

} // namespace

void InputField::append(const std::string& utf8) {
    for (size_t i = 0; i < utf8.size();) {
        size_t len = 1;
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c >= 0xF0)
            len = 4;
        else if (c >= 0xE0)
            len = 3;
        else if (c >= 0xC0)
            len = 2;
        // Tested before each character, so input too long for the field keeps what fits: with
        // limit 3, "ab" plus "cd" gives "abc".
        if (character_limit > 0 && utf8_length(text) >= size_t(character_limit))
            return;
        text += utf8.substr(i, len);
        i += len;
    }
}

void InputField::set_text(const std::string& utf8) {
    text.clear();
    append(utf8);
}

// Pops continuation bytes up to and including their lead byte; empty text stays empty.
void InputField::erase_last() {
    while (!text.empty()) {
        unsigned char c = static_cast<unsigned char>(text.back());
        text.pop_back();
        if ((c & 0xC0) != 0x80)
            break;
    }
}

bool InputField::press_return() {
    Button* button = submit.get();
    if (button == nullptr || !button->usable())
        return false;
    engine().queue_activate(*button);
    return true;
}

} // namespace engine
