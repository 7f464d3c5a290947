#include "engine/platform/pixel_budget.h"

#include <algorithm>
#include <cmath>

namespace engine {

PixelBudget::PixelBudget(double pixels) : chosen_(pixels), budget_(pixels) {}

void PixelBudget::set_budget(double pixels) {
    if (!(pixels > 0.0) || pixels == chosen_)
        return;
    chosen_ = budget_ = pixels;
    shadows_ = true;
    frames_.clear();
    window_ms_ = 0.0;
}

void PixelBudget::record_frame(double interval_ms) {
    if (!(interval_ms > 0.0))
        return;
    frames_.push_back(interval_ms);
    window_ms_ += interval_ms;
    const int n = int(frames_.size());
    if (n < kWindow && (n < kFewestFrames || window_ms_ < kWindowMs))
        return;
    auto middle = frames_.begin() + n / 2;
    std::nth_element(frames_.begin(), middle, frames_.end());
    const bool slow = *middle > kSlowFrameMs;
    frames_.clear();
    window_ms_ = 0.0;
    if (!slow)
        return;
    if (budget_ > floor_)
        budget_ = std::max(floor_, budget_ * kStep);
    else
        shadows_ = false;
}

DrawableSize PixelBudget::drawable(double css_width, double css_height, double device_ratio) {
    const double w = std::max(css_width, 1.0), h = std::max(css_height, 1.0);
    const double ratio = std::max(device_ratio, 1.0);
    floor_ = w * h;
    // The pixel ratio that fills the budget, between the CSS pixels and the device's.
    double scale = std::sqrt(std::max(budget_, floor_) / (w * h));
    scale = std::clamp(scale, 1.0, ratio);
    return {int(std::lround(w * scale)), int(std::lround(h * scale))};
}

} // namespace engine
