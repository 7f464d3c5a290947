// Screen placement shared by the UI elements: an anchor on the screen (0..1 from the bottom left),
// an offset from it and a size, in reference pixels of a 1280 x 720 screen.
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

    template <typename T> static void describe_widget(ClassInfo<T>& c) {
        c.field("anchor", &Widget::anchor)
            .field("offset", &Widget::offset)
            .field("size", &Widget::size);
    }
};

} // namespace engine
