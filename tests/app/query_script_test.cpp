// Scripted queries of a small scene of the test's own: counting by class and by tag, and what
// `print` shows of lights and 3D text.
#include <gtest/gtest.h>

#include "support/run_process.h"
#include "support/temp_dir.h"

using nlohmann::json;
using testing_support::run_game_script;
using testing_support::TempDir;

namespace {

// Two crates (one built of two boxes), a hidden box, a light, a sign, and an object whose tag is
// the name of a class.
constexpr const char* kScene = R"({"objects": [
    {"name": "Sun", "euler": [50, 0, 0],
     "components": [{"class": "Light", "color": [0.6, 0.3, 0.3, 1], "intensity": 0.8}]},
    {"name": "Sign", "components": [{"class": "TextMesh", "text": "[ Hero ]", "color": [0.8, 0.8, 0.8, 1]}]},
    {"name": "Crate", "tag": "crate",
     "components": [{"class": "VoxelBox"}, {"class": "VoxelBox", "center": [0, 1, 0]}]},
    {"name": "Crate2", "tag": "crate", "components": [{"class": "VoxelBox"}]},
    {"name": "Hidden", "active": false, "components": [{"class": "VoxelBox"}]},
    {"name": "Group", "active": false, "children": [{"name": "Inner", "components": [{"class": "VoxelBox"}]}]},
    {"name": "Lamp post", "tag": "Light"}]})";

struct ScriptRun {
    testing_support::ProcessResult result;
    std::vector<json> lines;
};

ScriptRun run_in_scene(const std::string& script) {
    TempDir dir;
    dir.write("assets/scenes/build.json", R"({"0": "query.json"})");
    dir.write("assets/scenes/query.json", kScene);
    dir.write("script.vhs", "frames 1\n" + script);
    ScriptRun r;
    r.result =
        run_game_script(dir / "script.vhs", dir / "data", {"--assets", (dir / "assets").string()});
    r.lines = r.result.json_lines();
    return r;
}

} // namespace

TEST(QueryScript, CountTakesAClassNameForAClassAndAnyOtherNameForATag) {
    ScriptRun r = run_in_scene("count VoxelBox\ncount crate\ncount Light\ncount tag Light\n"
                               "count class Light\ncount nobody\n");
    EXPECT_EQ(r.result.status, 0) << r.result.out << r.result.err;
    ASSERT_EQ(r.lines.size(), 6u) << r.result.out;
    // Inactive objects and inactive parents' children do not count; two boxes on one object
    // count once.
    EXPECT_EQ(r.lines[0], (json{{"class", "VoxelBox"}, {"count", 2}}));
    EXPECT_EQ(r.lines[1], (json{{"tag", "crate"}, {"count", 2}}));
    // A class's name counts the class, unless the tag is asked for.
    EXPECT_EQ(r.lines[2], (json{{"class", "Light"}, {"count", 1}}));
    EXPECT_EQ(r.lines[3], (json{{"tag", "Light"}, {"count", 1}}));
    EXPECT_EQ(r.lines[4], (json{{"class", "Light"}, {"count", 1}}));
    EXPECT_EQ(r.lines[5], (json{{"tag", "nobody"}, {"count", 0}}));
}

TEST(QueryScript, CountingAClassThatIsNotOneIsAnErrorAndAMalformedCountStopsTheScript) {
    ScriptRun r = run_in_scene("count class crate\necho after\n");
    EXPECT_EQ(r.result.status, 1);
    ASSERT_EQ(r.lines.size(), 2u) << r.result.out;
    EXPECT_EQ(r.lines[0]["line"], 2);
    EXPECT_NE(r.lines[0]["error"].get<std::string>().find("crate"), std::string::npos);
    EXPECT_EQ(r.lines[1]["echo"], "after");

    for (const char* bad : {"count\n", "count what Light\n", "count tag a b\n"}) {
        ScriptRun b = run_in_scene(bad);
        EXPECT_EQ(b.result.status, 2) << bad;
        EXPECT_TRUE(b.lines.empty()) << bad;
        EXPECT_NE(b.result.err.find("script.vhs:2:"), std::string::npos) << bad << b.result.err;
    }
}

TEST(QueryScript, PrintShowsALightsColourAndIntensityAndA3dTextsTextAndColour) {
    ScriptRun r = run_in_scene("print Sun\nprint Light\nprint Sign\n");
    EXPECT_EQ(r.result.status, 0) << r.result.out << r.result.err;
    ASSERT_EQ(r.lines.size(), 3u) << r.result.out;
    json light{{"color", {0.6, 0.3, 0.3, 1.0}}, {"intensity", 0.8}};
    EXPECT_EQ(r.lines[0]["light"], light);
    EXPECT_EQ(r.lines[1]["name"], "Sun");
    EXPECT_EQ(r.lines[1]["light"], light);
    EXPECT_EQ(r.lines[2]["text"], "[ Hero ]");
    EXPECT_EQ(r.lines[2]["color"], json({0.8, 0.8, 0.8, 1.0}));
}
