#include "engine/render/ui_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/ui/widget.h"

namespace engine {

float ScreenSize::ui_scale() const {
    return std::min(width / kReferenceWidth, height / kReferenceHeight);
}

ScreenRect widget_rect(const Widget& widget, const ScreenSize& screen) {
    float s = screen.ui_scale();
    Vec3 scale = widget.object().transform().lossy_scale();
    Vec2 center = widget.anchor * Vec2(screen.width, screen.height) + widget.offset * s;
    Vec2 half = glm::abs(widget.size * Vec2(scale.x, scale.y)) * (0.5f * s);
    return ScreenRect{center - half, center + half};
}

} // namespace engine
