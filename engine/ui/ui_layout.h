// Where UI elements land on a real screen. Widgets are laid out for a 1280 x 720 reference (or,
// on a phone's screen, by their object's PortraitLayout or CompactLayout when it has one): an
// anchor is a fraction of the real screen (or of the parent widget's rectangle), or a span of it
// that the widget stretches with; offsets and sizes are reference pixels scaled by the canvas
// scale: the nearest `CanvasScaler` on the widget's object or its ancestors, else
// min(width / 1280, height / 720), so everything keeps its shape and stays on screen.
#pragma once

#include "engine/math/types.h"

namespace engine {

class Widget;
class ScreenArrangement;

constexpr float kReferenceWidth = 1280.0f;
constexpr float kReferenceHeight = 720.0f;

// A rectangle in screen pixels, y up from the bottom left.
struct ScreenRect {
    Vec2 min{0.0f}, max{0.0f};
    bool contains(Vec2 p) const {
        return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y;
    }
    Vec2 size() const { return max - min; }
    Vec2 center() const { return (min + max) * 0.5f; }
};

// A small landscape screen, in CSS (density-independent) pixels: below this the reference layout's
// 60-pixel buttons would come out under 45 pixels, too small for a thumb.
constexpr float kCompactWidth = 960.0f;
constexpr float kCompactHeight = 540.0f;

struct ScreenSize {
    float width = kReferenceWidth, height = kReferenceHeight;
    float density = 1.0f;   // screen pixels per CSS pixel (a page's drawing over its CSS size)
    float ui_scale() const; // the scale without a CanvasScaler
    bool portrait() const { return height > width; }
    // Wider than tall, and under kCompactWidth x kCompactHeight CSS pixels: a phone held
    // sideways, where the same elements need an arrangement of their own as upright.
    bool compact() const;
};

// The widget's arrangement for this screen when its object has one: its PortraitLayout on a
// screen taller than wide, its CompactLayout on a compact landscape one; else none.
const ScreenArrangement* screen_arrangement(const Widget& widget, const ScreenSize& screen);

// Screen pixels per reference unit for this widget: its nearest CanvasScaler's rule, else the
// screen's own.
float widget_ui_scale(const Widget& widget, const ScreenSize& screen);

// The rectangle an anchor is a fraction of: the screen, or for an `in_parent` widget the rectangle
// of the nearest ancestor object carrying a widget (the screen when none does).
ScreenRect anchor_frame(const Widget& widget, const ScreenSize& screen);

// Where a widget sits before its object's scale: the rectangle at scale 1, the point its scale
// stretches it about (the pivot, at anchor + offset) and that scale in x and y (its size, as a
// mirrored rectangle is drawn the right way round).
struct WidgetPlacement {
    ScreenRect unscaled;
    Vec2 pivot_point{0.0f};
    Vec2 scale{1.0f};
    float ui_scale = 1.0f;           // screen pixels per reference unit, for borders and text
    float arranged_font_size = 0.0f; // the screen arrangement's text size; 0: the widget's own
    ScreenRect rect() const;         // `unscaled` stretched by `scale` about `pivot_point`
    bool scaled() const { return scale != Vec2(1.0f); }
    // A point of the unscaled rectangle where the scale takes it; unmoved at scale 1.
    Vec2 apply(Vec2 p) const { return scaled() ? pivot_point + (p - pivot_point) * scale : p; }
};

WidgetPlacement widget_placement(const Widget& widget, const ScreenSize& screen);

// The widget's rectangle: its pivot at anchor + offset, scaled by its object's scale about the
// pivot (so a bar can be stretched or emptied by its transform).
ScreenRect widget_rect(const Widget& widget, const ScreenSize& screen);

} // namespace engine
