// A text input field: the player types into it while it has focus.
#pragma once

#include <string>

#include "engine/ui/widget.h"

namespace engine {

class InputField : public Widget {
public:
    std::string text;
    std::string placeholder;
    int character_limit = 0; // 0: no limit
    bool focused = false;

    static void describe(ClassInfo<InputField>& c) {
        describe_widget(c);
        c.field("text", &InputField::text)
            .field("placeholder", &InputField::placeholder)
            .field("characterLimit", &InputField::character_limit);
    }
    void inspect(nlohmann::json& out) const override;
    // Text typed while focused, UTF-8.
    void append(const std::string& utf8);
    void erase_last();
};

} // namespace engine
