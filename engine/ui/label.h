// A text label. Rich text tags (<b>, <color=...>) are kept in the text and drawn where supported.
#pragma once

#include <string>

#include "engine/ui/widget.h"

namespace engine {

class Label : public Widget {
public:
    std::string text;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    float font_size = 24.0f;

    static void describe(ClassInfo<Label>& c) {
        describe_widget(c);
        c.field("text", &Label::text)
            .field("color", &Label::color)
            .field("fontSize", &Label::font_size);
    }
    void inspect(nlohmann::json& out) const override;
};

} // namespace engine
