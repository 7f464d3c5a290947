// Widget rectangles on a real screen, following anchors up through parent widgets.
#include "engine/ui/ui_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/screen_arrangement.h"
#include "engine/ui/widget.h"

namespace engine {

namespace {

// The first widget on the nearest ancestor that has one.
const Widget* parent_widget(const Widget& widget) {
    for (const Transform* t = widget.transform().parent(); t != nullptr; t = t->parent())
        for (const auto& c : t->object().components())
            if (const auto* w = dynamic_cast<const Widget*>(c.get()); w && !w->destroying())
                return w;
    return nullptr;
}

const CanvasScaler* nearest_scaler(const Widget& widget) {
    for (const Transform* t = &widget.transform(); t != nullptr; t = t->parent())
        for (const auto& c : t->object().components())
            if (const auto* s = dynamic_cast<const CanvasScaler*>(c.get());
                s && !s->destroying() && s->enabled)
                return s;
    return nullptr;
}

// One axis of the placement: where the pivot lands and how long the side is.
struct AxisPlacement {
    float at, length;
};

AxisPlacement place_axis(float frame_min, float frame_length, float anchor, float anchor_max,
                         bool spans, float offset, float size, float pivot, float s) {
    if (!spans)
        return {frame_min + anchor * frame_length + offset * s, std::abs(size) * s};
    const float lo = frame_min + anchor * frame_length;
    const float hi = frame_min + anchor_max * frame_length;
    const float length = std::max(0.0f, hi - lo + size * s);
    // The span's own pivot point, moved by the offset; the side grows about it.
    return {lo + (hi - lo) * pivot + offset * s, length};
}

} // namespace

bool ScreenSize::compact() const {
    const float d = density > 0.0f ? density : 1.0f;
    return !portrait() && (width / d < kCompactWidth || height / d < kCompactHeight);
}

const ScreenArrangement* screen_arrangement(const Widget& widget, const ScreenSize& screen) {
    const ScreenArrangement* a = nullptr;
    if (screen.portrait())
        a = widget.object().get_component<PortraitLayout>();
    else if (screen.compact())
        a = widget.object().get_component<CompactLayout>();
    return a != nullptr && a->enabled && !a->destroying() ? a : nullptr;
}

float widget_ui_scale(const Widget& widget, const ScreenSize& screen) {
    if (const CanvasScaler* scaler = nearest_scaler(widget))
        return scaler->scale_for(screen.width, screen.height);
    return screen.ui_scale();
}

float ScreenSize::ui_scale() const {
    return std::min(width / kReferenceWidth, height / kReferenceHeight);
}

ScreenRect anchor_frame(const Widget& widget, const ScreenSize& screen) {
    if (widget.in_parent)
        if (const Widget* parent = parent_widget(widget))
            return widget_rect(*parent, screen);
    return ScreenRect{{0.0f, 0.0f}, {screen.width, screen.height}};
}

ScreenRect WidgetPlacement::rect() const {
    return ScreenRect{apply(unscaled.min), apply(unscaled.max)};
}

WidgetPlacement widget_placement(const Widget& widget, const ScreenSize& screen) {
    const float s = widget_ui_scale(widget, screen);
    const ScreenRect frame = anchor_frame(widget, screen);
    const Vec2 fs = frame.size();
    const Vec3 scale = widget.object().transform().lossy_scale();
    const ScreenArrangement* arranged = screen_arrangement(widget, screen);
    const Vec2 anchor = arranged ? arranged->anchor : widget.anchor;
    const Vec2 anchor_max = arranged ? arranged->anchor_max : widget.anchor_max;
    const Vec2 offset = arranged ? arranged->offset : widget.offset;
    const Vec2 wanted = arranged ? arranged->size : widget.size;
    AxisPlacement x = place_axis(frame.min.x, fs.x, anchor.x, anchor_max.x, anchor_max.x >= 0.0f,
                                 offset.x, wanted.x, widget.pivot.x, s);
    AxisPlacement y = place_axis(frame.min.y, fs.y, anchor.y, anchor_max.y, anchor_max.y >= 0.0f,
                                 offset.y, wanted.y, widget.pivot.y, s);
    const Vec2 at{x.at, y.at};
    const Vec2 size{x.length, y.length};
    return WidgetPlacement{
        ScreenRect{at - widget.pivot * size, at + (Vec2(1.0f) - widget.pivot) * size}, at,
        glm::abs(Vec2(scale.x, scale.y)), s, arranged ? arranged->font_size : 0.0f};
}

ScreenRect widget_rect(const Widget& widget, const ScreenSize& screen) {
    return widget_placement(widget, screen).rect();
}

} // namespace engine
