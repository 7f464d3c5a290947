// Text in the 3D world (damage numbers, player signs): laid out in its object's x-y plane and
// read from its -z side, so an object turned like the camera faces it. One em is
// characterSize * fontSize / 10 world units before the object's scale; fontSize 0 means 13.
#pragma once

#include <array>
#include <string>

#include "engine/core/class_registry.h"
#include "engine/core/component.h"
#include "engine/math/types.h"

namespace engine {

// Which point of the text block sits at the object's origin.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
inline const std::array<const char*, 9>& enum_names(TextAnchor) {
    static const std::array<const char*, 9> names{"UpperLeft",  "UpperCenter",  "UpperRight",
                                                  "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                  "LowerLeft",  "LowerCenter",  "LowerRight"};
    return names;
}

// How lines of different lengths line up with each other.
enum class TextAlignment { Left, Center, Right };
inline const std::array<const char*, 3>& enum_names(TextAlignment) {
    static const std::array<const char*, 3> names{"Left", "Center", "Right"};
    return names;
}

class TextMesh : public Component {
public:
    std::string text;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    float character_size = 1.0f;
    int font_size = 0;
    bool bold = false;
    TextAnchor anchor = TextAnchor::MiddleCenter;
    TextAlignment alignment = TextAlignment::Center;

    // World units per em, before the object's scale.
    float em_size() const { return character_size * float(font_size > 0 ? font_size : 13) / 10.0f; }

    static void describe(ClassInfo<TextMesh>& c) {
        c.field("text", &TextMesh::text)
            .field("color", &TextMesh::color)
            .field("characterSize", &TextMesh::character_size)
            .field("fontSize", &TextMesh::font_size)
            .field("bold", &TextMesh::bold)
            .field("anchor", &TextMesh::anchor)
            .field("alignment", &TextMesh::alignment);
    }
    void inspect(nlohmann::json& out) const override;
};

} // namespace engine
