// Widget rectangles on a real screen, following anchors up through parent widgets.
#include "engine/render/ui_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/ui/widget.h"

namespace engine {

namespace {

// The first widget on the nearest ancestor that has one.
const Widget* parent_widget(const Widget& widget) {
    // Starts above the widget's own object, so a widget is never its own parent. A disabled widget
    // still counts; one being destroyed does not.
    for (const Transform* t = widget.transform().parent(); t != nullptr; t = t->parent())
        for (const auto& c : t->object().components())
            if (const auto* w = dynamic_cast<const Widget*>(c.get()); w && !w->destroying())
                return w;
    return nullptr;
}

} // namespace

float ScreenSize::ui_scale() const {
    // The tighter side decides: 2560 x 720 gives min(2, 1) = 1.
    return std::min(width / kReferenceWidth, height / kReferenceHeight);
}

ScreenRect anchor_frame(const Widget& widget, const ScreenSize& screen) {
    // The parent's rectangle needs its own frame, so this climbs through widget_rect and
    // widget_placement until a widget takes the screen. The parent's scale is already in the
    // rectangle returned.
    if (widget.in_parent)
        if (const Widget* parent = parent_widget(widget))
            return widget_rect(*parent, screen);
    return ScreenRect{{0.0f, 0.0f}, {screen.width, screen.height}};
}

ScreenRect WidgetPlacement::rect() const {
    return ScreenRect{apply(unscaled.min), apply(unscaled.max)};
}

WidgetPlacement widget_placement(const Widget& widget, const ScreenSize& screen) {
    float s = screen.ui_scale();
    ScreenRect frame = anchor_frame(widget, screen);
    Vec3 scale = widget.object().transform().lossy_scale();
    Vec2 at = frame.min + widget.anchor * frame.size() + widget.offset * s;
    Vec2 size = glm::abs(widget.size) * s;
    return WidgetPlacement{
        ScreenRect{at - widget.pivot * size, at + (Vec2(1.0f) - widget.pivot) * size}, at,
        glm::abs(Vec2(scale.x, scale.y))};
}

ScreenRect widget_rect(const Widget& widget, const ScreenSize& screen) {
    return widget_placement(widget, screen).rect();
}

} // namespace engine
