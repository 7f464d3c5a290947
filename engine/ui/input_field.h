// A text input field: the player types into it while it has focus.
#pragma once

#include <string>

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/widget.h"

namespace engine {

class InputField : public Widget {
public:
    std::string text;
    std::string placeholder;
    int character_limit = 0; // 0: no limit
    bool focused = false;
    // The button that Return in this field presses (a form's confirm button); may be empty.
    Ref<Button> submit;

    static void describe(ClassInfo<InputField>& c) {
        describe_widget(c);
        c.field("text", &InputField::text)
            .field("placeholder", &InputField::placeholder)
            .field("characterLimit", &InputField::character_limit)
            .field("submit", &InputField::submit);
    }
    void inspect(nlohmann::json& out) const override;
    // Text typed while focused, UTF-8.
    void append(const std::string& utf8);
    void erase_last();
    // Return in the field: queues a click of its submit button for the next frame, as a tap on
    // it would; false when there is none or it cannot be pressed.
    bool press_return();
};

} // namespace engine
