// The scripted runner's "screenshot FILE": a headless run draws the scene and writes a PNG.
#include <cstring>
#include <gtest/gtest.h>

#include "engine/render/image_file.h"
#include "support/run_process.h"
#include "support/temp_dir.h"

using testing_support::run_game_script;
using testing_support::TempDir;

namespace {

// The script and the data folder both lie in the caller's TempDir, so no two tests share a
// settings file.
testing_support::ProcessResult run_script(const TempDir& dir, const std::string& script) {
    dir.write("script.vhs", script);
    return run_game_script(dir / "script.vhs", dir / "data");
}

// Returns the first JSON line that has a "screenshot" key. With no such line the result is a null
// json, on which value() throws instead of giving its default, so the test still fails.
nlohmann::json screenshot_line(const testing_support::ProcessResult& r) {
    for (const auto& j : r.json_lines())
        if (j.contains("screenshot"))
            return j;
    return {};
}

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

// The pixel at reference coordinates of the 1280 x 720 screen, y up like UI anchors.
Rgb at(const engine::RgbaImage& image, float x, float y) {
    // Rows count from the top, hence the flip: on a 1280 x 720 image (490, 345.6) reads column
    // 490, row 720 - 1 - 345 = 374. Keep x below 1280 and y below 720, since y = 720 would give
    // row -1.
    const uint8_t* p = image.at(int(x * float(image.width) / 1280.0f),
                                image.height - 1 - int(y * float(image.height) / 720.0f));
    return {p[0], p[1], p[2]};
}

} // namespace

TEST(ScreenshotScript, TheSettingsScreenIsDrawnToAPng) {
    TempDir dir;
    // Nothing in the test makes the shots folder, so a pass also shows that the run creates it.
    auto r = run_script(dir, "scene 6\nframes 1\nscreenshot " +
                                 (dir / "shots/settings.png").string() + "\n");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    nlohmann::json line = screenshot_line(r);
    ASSERT_TRUE(line.value("drawn", false)) << line.dump() << r.err;

    engine::RgbaImage image;
    std::string error;
    ASSERT_TRUE(engine::read_png(dir / "shots/settings.png", image, error)) << error;
    EXPECT_EQ(image.width, 1280);
    EXPECT_EQ(image.height, 720);
    bool varied = false;
    // Pixels are four bytes each. Every one after the first is compared with the first by its
    // three colour bytes, leaving alpha out, until one differs.
    for (size_t i = 4; i < image.pixels.size() && !varied; i += 4)
        varied = std::memcmp(&image.pixels[i], &image.pixels[0], 3) != 0;
    EXPECT_TRUE(varied) << "the screenshot is all one colour";

    // The score button (anchored at the middle, 48% up, 360 x 56) stands out from the backdrop.
    Rgb background = at(image, 40, 360);
    // The button spans x from 460 to 820, so x = 490 is 30 units inside its left edge, while the
    // backdrop sample at x = 40 is well outside it.
    Rgb button = at(image, 640 - 150, 0.48f * 720);
    EXPECT_FALSE(button == background);
    // A second backdrop sample, near the bottom left corner.
    EXPECT_EQ(at(image, 20, 20), background);
}

TEST(ScreenshotScript, AFileThatCannotBeWrittenIsReportedAndTheRunGoesOn) {
    TempDir dir;
    // A regular file in the path's place stops the write even for root, which a permission bit
    // would not.
    dir.write("blocker", "a file where a folder would have to be");
    auto r = run_script(dir, "scene 6\nscreenshot " + (dir / "blocker/shot.png").string() +
                                 "\necho still running\n");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    nlohmann::json line = screenshot_line(r);
    // The default is true here and false in the test above, so a line without "drawn" fails both.
    EXPECT_FALSE(line.value("drawn", true));
    EXPECT_NE(line.value("message", "").find("cannot write"), std::string::npos) << line.dump();
    EXPECT_NE(r.out.find("still running"), std::string::npos);
}
