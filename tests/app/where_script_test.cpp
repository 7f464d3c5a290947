// `where`: the rectangle a widget lands on at a given screen size, in pixels from the top left,
// so that a real window can be driven from outside (scripts/play_check).
#include <gtest/gtest.h>

#include "support/run_process.h"
#include "support/temp_dir.h"

using nlohmann::json;
using testing_support::run_game_script;
using testing_support::TempDir;

namespace {

// A button pinned by its bottom-left corner 10 right and 20 up from the screen's, and a plain
// object with no UI element.
constexpr const char* kScene = R"({"objects": [
    {"name": "Ok", "components": [{"class": "Button", "anchor": [0, 0], "pivot": [0, 0],
                                   "offset": [10, 20], "size": [100, 50]}]},
    {"name": "Plain"}]})";

testing_support::ProcessResult run_in_scene(const std::string& script) {
    TempDir dir;
    dir.write("assets/scenes/build.json", R"({"0": "where.json"})");
    dir.write("assets/scenes/where.json", kScene);
    dir.write("script.vhs", "frames 1\n" + script);
    return run_game_script(dir / "script.vhs", dir / "data",
                           {"--assets", (dir / "assets").string()});
}

} // namespace

TEST(WhereScript, GivesTheRectangleFromTheTopLeftAtTheAskedSize) {
    auto r = run_in_scene("where Ok 1280x720\nwhere Ok 640x360\nwhere Plain 640x360\n");
    EXPECT_EQ(r.status, 1) << r.out << r.err; // the plain object is an error; the run goes on
    const std::vector<json> lines = r.json_lines();
    ASSERT_EQ(lines.size(), 3u) << r.out;
    // At the reference size one unit is a pixel: the top edge is 20 + 50 up from the bottom.
    EXPECT_EQ(lines[0]["x"], 10.0);
    EXPECT_EQ(lines[0]["y"], 650.0);
    EXPECT_EQ(lines[0]["width"], 100.0);
    EXPECT_EQ(lines[0]["height"], 50.0);
    EXPECT_EQ(lines[0]["center"], (json{60.0, 675.0}));
    // Half the size halves offsets and sizes; the anchor stays at the corner.
    EXPECT_EQ(lines[1]["x"], 5.0);
    EXPECT_EQ(lines[1]["y"], 325.0);
    EXPECT_EQ(lines[1]["width"], 50.0);
    EXPECT_NE(lines[2]["error"].get<std::string>().find("no UI element"), std::string::npos);
}

TEST(WhereScript, ASizeThatIsNotOneStopsTheScriptBeforeItRuns) {
    for (const char* bad : {"where Ok\n", "where Ok 10x10\n", "where Ok big\n"}) {
        auto r = run_in_scene(bad);
        EXPECT_EQ(r.status, 2) << bad;
        EXPECT_TRUE(r.json_lines().empty()) << bad;
    }
}
