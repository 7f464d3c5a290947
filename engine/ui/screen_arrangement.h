// Where an object's widgets sit on a phone's screen: the same scene's elements arranged for that
// shape, with their own anchor, offset, size and text size, rather than the desktop layout shrunk
// until its buttons are too small to hit. A PortraitLayout serves a screen taller than wide (a
// phone held upright); a CompactLayout a small landscape screen (a phone held sideways, see
// ScreenSize::compact). In reference pixels at the canvas scale, like the widgets' own
// placement; the widgets keep their pivot.
#pragma once

#include "engine/core/class_registry.h"
#include "engine/core/component.h"
#include "engine/math/types.h"

namespace engine {

class ScreenArrangement : public Component {
public:
    Vec2 anchor{0.5f, 0.5f};
    Vec2 anchor_max{-1.0f, -1.0f}; // as a widget's: negative, no span on that axis
    Vec2 offset{0.0f, 0.0f};
    Vec2 size{160.0f, 40.0f};
    float font_size = 0.0f; // the text's size for labels and fields; 0 keeps the widget's own

protected:
    template <class T> static void describe_fields(ClassInfo<T>& c) {
        c.field("anchor", &ScreenArrangement::anchor)
            .field("anchorMax", &ScreenArrangement::anchor_max)
            .field("offset", &ScreenArrangement::offset)
            .field("size", &ScreenArrangement::size)
            .field("fontSize", &ScreenArrangement::font_size);
    }
};

class PortraitLayout : public ScreenArrangement {
public:
    static void describe(ClassInfo<PortraitLayout>& c) { describe_fields(c); }
};

class CompactLayout : public ScreenArrangement {
public:
    static void describe(ClassInfo<CompactLayout>& c) { describe_fields(c); }
};

} // namespace engine
