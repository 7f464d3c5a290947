// Screen placement shared by the UI elements: an anchor on the screen (0..1 from the bottom left),
// or on the parent widget's rectangle, an offset from it and a size, in reference pixels of a
// 1280 x 720 screen. The pivot is the point of the rectangle that sits there. An anchor can also
// be a span (anchor to anchorMax) of its frame that the rectangle stretches with.
#pragma once

#include "engine/core/class_registry.h"
#include "engine/core/component.h"
#include "engine/math/types.h"

namespace engine {

class Widget : public Component {
public:
    // The anchor point; for a stretching widget, the span's lower-left corner.
    Vec2 anchor{0.5f, 0.5f};
    // The span's upper-right corner. Negative (the default) in x or y: no span on that axis,
    // the anchor is a point there and `size` is the whole size.
    Vec2 anchor_max{-1.0f, -1.0f};
    Vec2 offset{0.0f, 0.0f};
    // Reference pixels; on a spanning axis, added to the span (negative insets it).
    Vec2 size{160.0f, 40.0f};
    // The point of the rectangle (0..1 of its size) placed at anchor + offset; the object's scale
    // stretches the rectangle about it. (0, 0.5) makes a bar that shrinks toward its left end.
    Vec2 pivot{0.5f, 0.5f};
    // The anchor is a fraction of the nearest ancestor widget's rectangle instead of the screen.
    bool in_parent = false;

    bool spans_x() const { return anchor_max.x >= 0.0f; }
    bool spans_y() const { return anchor_max.y >= 0.0f; }

    template <typename T> static void describe_widget(ClassInfo<T>& c) {
        c.field("anchor", &Widget::anchor)
            .field("anchorMax", &Widget::anchor_max)
            .field("offset", &Widget::offset)
            .field("size", &Widget::size)
            .field("pivot", &Widget::pivot)
            .field("inParent", &Widget::in_parent);
    }
};

} // namespace engine
