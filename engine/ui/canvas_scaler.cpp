// The canvas scale rules; the blend is in log space, so that halving one ratio and doubling the
// other meets at 1 whatever the match.
#include "engine/ui/canvas_scaler.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/ui_layout.h"

namespace engine {

float CanvasScaler::scale_for(float width, float height) const {
    const float wr = std::max(width, 1.0f) / kReferenceWidth;
    const float hr = std::max(height, 1.0f) / kReferenceHeight;
    switch (screen_match_mode) {
    case ScreenMatchMode::Shrink:
        return std::max(wr, hr);
    case ScreenMatchMode::MatchWidthOrHeight: {
        float t = std::isfinite(match_width_or_height)
                      ? std::clamp(match_width_or_height, 0.0f, 1.0f)
                      : 0.5f;
        return std::exp2(std::log2(wr) * (1.0f - t) + std::log2(hr) * t);
    }
    case ScreenMatchMode::Expand:
        break;
    }
    return std::min(wr, hr);
}

} // namespace engine
