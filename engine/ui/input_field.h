// A text input field: the player types into it while it has focus.
#pragma once

#include <array>
#include <string>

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

    static void describe(ClassInfo<InputField>& c) {
        describe_widget(c);
        c.field("text", &InputField::text)
            .field("placeholder", &InputField::placeholder)
            .field("characterLimit", &InputField::character_limit)
            .field("contentType", &InputField::content_type);
    }
    void inspect(nlohmann::json& out) const override;
    // Text typed while focused, UTF-8.
    void append(const std::string& utf8);
    void erase_last();
    // Replaces the text, keeping to the character limit.
    void set_text(const std::string& utf8);
};

} // namespace engine
