// The canvas's drawing size: within the budget, between one pixel per CSS pixel and the device's
// resolution, and smaller after a run of long frames; then no shadows.
#include <gtest/gtest.h>

#include "engine/platform/pixel_budget.h"

using engine::DrawableSize;
using engine::PixelBudget;

TEST(PixelBudget, KeepsTheDrawingWithinTheBudgetBetweenCssAndDevicePixels) {
    struct Case {
        double css_w, css_h, ratio, budget;
        DrawableSize want;
    };
    const Case cases[] = {
        {390, 844, 3.0, 2.0e6, {961, 2080}},    // a phone: cut from 1170 x 2532
        {390, 844, 1.0, 2.0e6, {390, 844}},     // the device's own pixels are fewer
        {1280, 720, 2.0, 4.0e6, {2560, 1440}},  // a raised budget the device can fill
        {1920, 1080, 1.0, 1.0e6, {1920, 1080}}, // never under one pixel per CSS pixel
        {0, 0, 0.0, 2.0e6, {1, 1}},             // a canvas not laid out yet
    };
    for (const Case& c : cases) {
        PixelBudget b(c.budget);
        EXPECT_EQ(b.drawable(c.css_w, c.css_h, c.ratio), c.want)
            << c.css_w << "x" << c.css_h << " at " << c.ratio;
        const DrawableSize d = b.drawable(c.css_w, c.css_h, c.ratio);
        EXPECT_LE(double(d.width) * d.height, std::max(c.budget, c.css_w * c.css_h) * 1.01);
    }
}

TEST(PixelBudget, FallsWhileFramesRunLongAndNotForOneStall) {
    PixelBudget b;
    const DrawableSize start = b.drawable(390, 844, 3.0);
    // Smooth frames with a stall among them (a level loading): no change.
    for (int i = 0; i < PixelBudget::kWindow; ++i)
        b.record_frame(i == 10 ? 900.0 : 16.7);
    EXPECT_EQ(b.drawable(390, 844, 3.0), start);
    // A window of slow frames: fewer pixels, and down to the CSS pixels at most.
    for (int i = 0; i < PixelBudget::kWindow; ++i)
        b.record_frame(70.0);
    const DrawableSize lower = b.drawable(390, 844, 3.0);
    EXPECT_LT(double(lower.width) * lower.height, double(start.width) * start.height * 0.75);
    for (int n = 0; n < 20; ++n)
        for (int i = 0; i < PixelBudget::kWindow; ++i)
            b.record_frame(70.0);
    EXPECT_EQ(b.drawable(390, 844, 3.0), (DrawableSize{390, 844}));
}

TEST(PixelBudget, ShadowsGoOnlyOnceTheDrawingCanShrinkNoFurther) {
    auto slow_window = [](PixelBudget& b) { // exactly one window: a few frames spanning it
        for (int i = 0; i < PixelBudget::kFewestFrames; ++i)
            b.record_frame(PixelBudget::kWindowMs);
    };
    PixelBudget b;
    b.drawable(390, 844, 3.0);
    int windows = 0;
    while (b.budget() > 390.0 * 844.0) {
        EXPECT_TRUE(b.shadows()) << "after " << windows << " slow windows, above the floor";
        slow_window(b);
        b.drawable(390, 844, 3.0);
        ASSERT_LT(++windows, 50);
    }
    EXPECT_TRUE(b.shadows()) << "the window that reached the floor only lowered the pixels";
    for (int i = 0; i < PixelBudget::kWindow; ++i) // smooth frames at the floor: they stay
        b.record_frame(16.7);
    EXPECT_TRUE(b.shadows());
    slow_window(b);
    EXPECT_FALSE(b.shadows());
    for (int i = 0; i < 3 * PixelBudget::kWindow; ++i) // quick frames then do not bring them back
        b.record_frame(16.7);
    EXPECT_FALSE(b.shadows());
    b.set_budget(4.0e6); // a chosen budget starts again, shadows and all
    EXPECT_TRUE(b.shadows());
}

TEST(PixelBudget, AVerySlowScreenIsJudgedOnAFewFramesWithinSeconds) {
    PixelBudget b;
    const DrawableSize start = b.drawable(390, 844, 3.0);
    b.record_frame(600.0);
    b.record_frame(600.0);
    EXPECT_EQ(b.drawable(390, 844, 3.0), start); // two frames are not enough to judge
    b.record_frame(600.0);
    const DrawableSize lower = b.drawable(390, 844, 3.0);
    EXPECT_LT(lower.width, start.width);
}

TEST(PixelBudget, AChosenBudgetRaisesTheDefaultAndStartsAgain) {
    PixelBudget b;
    for (int i = 0; i < PixelBudget::kWindow; ++i)
        b.record_frame(70.0);
    EXPECT_LT(b.budget(), PixelBudget::kDefaultPixels);
    b.set_budget(4.0e6);
    EXPECT_EQ(b.budget(), 4.0e6);
    EXPECT_EQ(b.drawable(390, 844, 3.0), (DrawableSize{1170, 2532}));
    b.set_budget(-1.0); // nonsense is ignored
    EXPECT_EQ(b.budget(), 4.0e6);
}
