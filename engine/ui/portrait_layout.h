// Where an object's widgets sit on a screen taller than wide (a phone held upright): the same
// scene's elements arranged for that shape, with their own anchor, offset, size and text size,
// rather than the landscape layout shrunk into a strip. In reference pixels at the canvas scale,
// like the widgets' own placement; the widgets keep their pivot.
#pragma once

#include "engine/core/class_registry.h"
#include "engine/core/component.h"
#include "engine/math/types.h"

namespace engine {

class PortraitLayout : public Component {
public:
    Vec2 anchor{0.5f, 0.5f};
    Vec2 anchor_max{-1.0f, -1.0f}; // as a widget's: negative, no span on that axis
    Vec2 offset{0.0f, 0.0f};
    Vec2 size{160.0f, 40.0f};
    float font_size = 0.0f; // the text's size for labels and fields; 0 keeps the landscape one

    static void describe(ClassInfo<PortraitLayout>& c) {
        c.field("anchor", &PortraitLayout::anchor)
            .field("anchorMax", &PortraitLayout::anchor_max)
            .field("offset", &PortraitLayout::offset)
            .field("size", &PortraitLayout::size)
            .field("fontSize", &PortraitLayout::font_size);
    }
};

} // namespace engine
