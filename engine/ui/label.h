// A text label. Rich text tags (<b>, <color=...>) are kept in the text and drawn where supported.
#pragma once

#include <array>
#include <string>

#include "engine/ui/widget.h"

namespace engine {

// What a label does with text that does not fit its rectangle.
// Wrap: lines break at spaces; the block may run past the top and bottom (the default).
// Shrink: no wrapping (only '\n' breaks a line); the text is drawn smaller until it fits, down
// to `minFontSize`, and a line still too wide ends in "…".
// Ellipsis: no wrapping; a line too wide ends in "…", lines past the bottom are dropped.
enum class LabelOverflow { Wrap, Shrink, Ellipsis };
inline const std::array<const char*, 3>& enum_names(LabelOverflow) {
    static const std::array<const char*, 3> names{"Wrap", "Shrink", "Ellipsis"};
    return names;
}

class Label : public Widget {
public:
    std::string text;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    float font_size = 24.0f;
    LabelOverflow overflow = LabelOverflow::Wrap;
    float min_font_size = 10.0f; // reference pixels; the floor of Shrink

    static void describe(ClassInfo<Label>& c) {
        describe_widget(c);
        c.field("text", &Label::text)
            .field("color", &Label::color)
            .field("fontSize", &Label::font_size)
            .field("overflow", &Label::overflow)
            .field("minFontSize", &Label::min_font_size);
    }
    void inspect(nlohmann::json& out) const override;
};

} // namespace engine
