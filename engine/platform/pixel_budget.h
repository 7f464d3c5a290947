// How many pixels a browser canvas is drawn at. The page's CSS size times the device pixel ratio
// can be three million pixels on a phone, which a software or weak GPU cannot fill sixty times a
// second; the browser scales a smaller drawing up to the page. The drawing keeps within a budget
// of pixels, never above the device's own resolution nor below one pixel per CSS pixel, and the
// budget falls while the frames run long. Once the drawing is down to one pixel per CSS pixel and
// the frames still run long, the sun's shadows go: their pass costs the same at any canvas size
// (a software renderer spends most of a level's frame there).
#pragma once

#include <vector>

namespace engine {

struct DrawableSize {
    int width = 0, height = 0;
    bool operator==(const DrawableSize&) const = default;
};

class PixelBudget {
public:
    static constexpr double kDefaultPixels = 2.0e6;
    // Frames a second below which the budget falls, judged on the median of a window of frames
    // (one long frame, a level loading, does not count): kWindow frames, or fewer once they span
    // kWindowMs, so that a slow screen is helped within seconds.
    static constexpr double kSlowFrameMs = 1000.0 / 40.0;
    static constexpr int kWindow = 30;
    static constexpr int kFewestFrames = 3;
    static constexpr double kWindowMs = 1500.0;
    static constexpr double kStep = 0.7; // the budget's fall per slow window

    explicit PixelBudget(double pixels = kDefaultPixels);
    // The budget a player chose (a setting): it can raise the default; a fall starts from it.
    void set_budget(double pixels);
    double budget() const { return budget_; }
    // One drawn frame's interval, in milliseconds.
    void record_frame(double interval_ms);
    // The drawing size for a canvas of this CSS size on a screen of this device pixel ratio.
    DrawableSize drawable(double css_width, double css_height, double device_ratio);
    // Whether the sun's shadows are still drawn: false for good after a slow window at the floor.
    bool shadows() const { return shadows_; }

private:
    double chosen_, budget_;
    bool shadows_ = true;
    double floor_ = 0.0; // the last canvas's CSS pixels: one drawn pixel per CSS pixel at least
    std::vector<double> frames_;
    double window_ms_ = 0.0;
};

} // namespace engine
