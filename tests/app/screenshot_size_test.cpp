// The size a scripted screenshot is drawn at: "WIDTHxHEIGHT", each side 16..4096 pixels, or the
// script is refused before it runs.
#include <gtest/gtest.h>

#include "app/screenshot.h"

TEST(ScreenshotSize, ReadsWidthByHeightWithinBoundsAndRefusesTheRest) {
    struct Case {
        const char* text;
        int width, height; // 0: refused
    };
    const Case cases[] = {
        {"960x720", 960, 720}, {"720x1280", 720, 1280}, {"16x4096", 16, 4096}, {"15x720", 0, 0},
        {"960x4097", 0, 0},    {"960X720", 0, 0},       {"x720", 0, 0},        {"960x", 0, 0},
        {"-960x720", 0, 0},    {"960x720x1", 0, 0},     {"99999x720", 0, 0},   {"", 0, 0},
    };
    for (const Case& c : cases) {
        auto size = app::parse_screenshot_size(c.text);
        if (c.width == 0) {
            EXPECT_FALSE(size) << c.text;
            continue;
        }
        ASSERT_TRUE(size) << c.text;
        EXPECT_EQ(size->first, c.width) << c.text;
        EXPECT_EQ(size->second, c.height) << c.text;
    }
}
