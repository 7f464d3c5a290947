// The ads' screen rectangles, in screen pixels, y up, scaled like the UI.
#include "engine/ads/ad_layout.h"

namespace engine {

namespace {
constexpr float kBannerWidth = 320.0f, kBannerHeight = 50.0f, kStripPadding = 4.0f;
constexpr float kCloseSize = 56.0f, kCloseMargin = 16.0f;
} // namespace

ScreenRect banner_strip_rect(const ScreenSize& screen) {
    const float h = (kBannerHeight + 2.0f * kStripPadding) * screen.ui_scale();
    return ScreenRect{{0.0f, 0.0f}, {screen.width, h}};
}

ScreenRect banner_ad_rect(const ScreenSize& screen) {
    const float s = screen.ui_scale();
    const float half = kBannerWidth * 0.5f * s;
    const float cx = screen.width * 0.5f;
    return ScreenRect{{cx - half, kStripPadding * s},
                      {cx + half, (kStripPadding + kBannerHeight) * s}};
}

ScreenRect ad_close_rect(const ScreenSize& screen) {
    const float s = screen.ui_scale();
    const Vec2 max{screen.width - kCloseMargin * s, screen.height - kCloseMargin * s};
    return ScreenRect{max - Vec2(kCloseSize * s), max};
}

} // namespace engine
