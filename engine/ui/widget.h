// Screen placement shared by the UI elements: an anchor on the screen (0..1 from the bottom left),
// or on the parent widget's rectangle, an offset from it and a size, in reference pixels of a
// 1280 x 720 screen. The pivot is the point of the rectangle that sits there.
#pragma once

#include "engine/core/class_registry.h"
#include "engine/core/component.h"
#include "engine/math/types.h"

namespace engine {

class Widget : public Component {
public:
    Vec2 anchor{0.5f, 0.5f};
    Vec2 offset{0.0f, 0.0f};
    Vec2 size{160.0f, 40.0f};
    // The point of the rectangle (0..1 of its size) placed at anchor + offset; the object's scale
    // stretches the rectangle about it. (0, 0.5) makes a bar that shrinks toward its left end.
    Vec2 pivot{0.5f, 0.5f};
    // The anchor is a fraction of the nearest ancestor widget's rectangle instead of the screen.
    bool in_parent = false;

    template <typename T> static void describe_widget(ClassInfo<T>& c) {
        c.field("anchor", &Widget::anchor)
            .field("offset", &Widget::offset)
            .field("size", &Widget::size)
            .field("pivot", &Widget::pivot)
            .field("inParent", &Widget::in_parent);
    }
};

} // namespace engine
