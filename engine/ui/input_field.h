// A text input field: the player types into it while it has focus.
#pragma once

#include <array>
#include <string>

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/widget.h"

namespace engine {

// What the field holds, for an on-screen keyboard: any text, a player's name (no
// autocorrection or capitals added), or digits.
enum class InputContentType { Standard, Name, IntegerNumber };
inline const std::array<const char*, 3>& enum_names(InputContentType) {
    static const std::array<const char*, 3> names{"Standard", "Name", "IntegerNumber"};
    return names;
}

class InputField : public Widget {
public:
    std::string text;
    std::string placeholder;
    int character_limit = 0; // 0: no limit
    InputContentType content_type = InputContentType::Standard;
    bool focused = false;
    // The button that Return in this field presses (a form's confirm button); may be empty.
    Ref<Button> submit;

    static void describe(ClassInfo<InputField>& c) {
        describe_widget(c);
        c.field("text", &InputField::text)
            .field("placeholder", &InputField::placeholder)
            .field("characterLimit", &InputField::character_limit)
            .field("contentType", &InputField::content_type)
            .field("submit", &InputField::submit);
    }
    void inspect(nlohmann::json& out) const override;
    // Text typed while focused, UTF-8.
    void append(const std::string& utf8);
    void erase_last();
    // Replaces the text, keeping to the character limit.
    void set_text(const std::string& utf8);
    // Return in the field: queues a click of its submit button for the next frame, as a tap on
    // it would; false when there is none or it cannot be pressed.
    bool press_return();
};

} // namespace engine
