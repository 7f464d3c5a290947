// How big the reference 1280 x 720 units are on a real screen, for the widgets under it: on a
// UI root object, it sets the scale of every widget on that object and its descendants.
#pragma once

#include <array>

#include "engine/core/class_registry.h"
#include "engine/core/component.h"

namespace engine {

// Expand: the whole reference screen fits (the smaller of the width and height ratios), so
// nothing laid out inside it leaves the screen; the rule without a scaler.
// Shrink: the reference screen covers the real one (the larger ratio).
// MatchWidthOrHeight: a log-scale blend of the width ratio (0) and the height ratio (1).
enum class ScreenMatchMode { Expand, Shrink, MatchWidthOrHeight };
inline const std::array<const char*, 3>& enum_names(ScreenMatchMode) {
    static const std::array<const char*, 3> names{"Expand", "Shrink", "MatchWidthOrHeight"};
    return names;
}

class CanvasScaler : public Component {
public:
    ScreenMatchMode screen_match_mode = ScreenMatchMode::Expand;
    float match_width_or_height = 0.5f; // clamped to 0..1 when used

    static void describe(ClassInfo<CanvasScaler>& c) {
        c.field("screenMatchMode", &CanvasScaler::screen_match_mode)
            .field("matchWidthOrHeight", &CanvasScaler::match_width_or_height);
    }

    // Screen pixels per reference unit on a screen of this size.
    float scale_for(float width, float height) const;
};

} // namespace engine
