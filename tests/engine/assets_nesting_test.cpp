// Deeply nested scene and template files: refused with their place, never a stack overflow; files
// within the limits load.
#include <gtest/gtest.h>

#include "engine/assets/json_nesting.h"
#include "engine/assets/scene_file.h"
#include "engine/ui/label.h"
#include "support/recorder.h"
#include "support/temp_dir.h"

using namespace engine;
using testing_support::TempDir;

namespace {

// {"name": "n0", "children": [{"name": "n1", "children": [ ... ]}]}, `levels` objects deep.
std::string nested_objects(size_t levels) {
    std::string open, close;
    // Closers are put in front, so the innermost object's comes first: for two levels, close ends
    // up as "}" followed by "]}".
    for (size_t i = 0; i < levels; ++i) {
        open += "{\"name\": \"n" + std::to_string(i) + "\"";
        open += i + 1 < levels ? ", \"children\": [" : "";
        close = (i + 1 < levels ? "]}" : "}") + close;
    }
    return open + close;
}

std::string scene_of(const std::string& object) {
    return "{\"objects\": [" + object + "]}";
}

class DeepFiles : public ::testing::Test {
protected:
    DeepFiles() { dir.write("scenes/build.json", R"({"0": "deep.json"})"); }
    // Other files a scene needs must be written before this call, since the engine is built and
    // opens the scene here. A second call destroys the previous engine, and references returned
    // earlier die with it.
    Engine& open(const std::string& scene_text) {
        dir.write("scenes/deep.json", scene_text);
        engine_ = std::make_unique<Engine>(testing_support::options_with_assets(dir.path()));
        engine_->open_scene(0);
        return *engine_;
    }
    size_t depth_of_deepest(Engine& e) {
        // Follows first children from the first root, which counts as 1, so it measures the single
        // chain these files build.
        size_t depth = 0;
        for (Transform* t = &e.scene().roots().front()->transform(); t != nullptr;
             t = t->child_count() ? t->child(0) : nullptr)
            ++depth;
        return depth;
    }
    TempDir dir;
    std::unique_ptr<Engine> engine_;
};

} // namespace

TEST(JsonNesting, CountsBracketsOutsideStringsOnly) {
    struct Case {
        std::string text;
        size_t limit;
        std::optional<size_t> expected;
    };
    // The expected value is the byte offset, from 0, of the first bracket past the limit: in the
    // third text the openers are at 0, 6 and 12, and a limit of 2 refuses the one at 12. An
    // escaped quote keeps a string open; an escaped backslash does not.
    const Case cases[] = {
        {"[[1]]", 2, std::nullopt},           {"[[[1]]]", 2, 2},
        {R"({"a": {"b": [0]}})", 2, 12},      {R"(["[[[[", "\"[[[["])", 1, std::nullopt},
        {R"(["\\", [[0]]])", 2, 8},           {"]]]][[", 1, 5}, // stray closers do not buy depth
        {"[\"unclosed [[[", 1, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(find_too_deep_nesting(c.text, c.limit), c.expected) << c.text;
}

// An object with children opens two levels, its brace and its array, and the scene wrapper two
// more. The 513th level is the brace of n255: 2 + 2 x 255 + 1.
TEST_F(DeepFiles, HundredThousandNestedChildrenAreRefusedWithTheByteOffset) {
    std::string text = scene_of(nested_objects(100000));
    ASSERT_GT(text.size(), 2'000'000u);
    Engine& e = open(text);
    EXPECT_TRUE(e.scene().missing());
    EXPECT_NE(e.scene_error().find("deep.json: byte "), std::string::npos) << e.scene_error();
    EXPECT_NE(e.scene_error().find("nest more than 512 deep"), std::string::npos);
}

TEST_F(DeepFiles, AFieldValueNestedHundredThousandDeepIsRefused) {
    const std::string before =
        R"({"objects": [{"name": "L", "components": [{"class": "Label", "text": )";
    std::string value = std::string(100000, '[') + "0" + std::string(100000, ']');
    // The tail closes the five outer levels, so the text is well-formed JSON and depth is the one
    // thing to refuse it for.
    Engine& e = open(before + value + "}]}]}");
    EXPECT_TRUE(e.scene().missing());
    // Five levels open before the value, so its 508th bracket is the 513th level.
    size_t at = before.size() + 507;
    EXPECT_NE(e.scene_error().find("byte " + std::to_string(at) + ":"), std::string::npos)
        << e.scene_error();
}

// 250 objects make 2 + 250 + 249 = 501 levels and 251 make 503, both within the 512 of the byte
// check, so the second refusal comes from the object limit and can name a path.
TEST_F(DeepFiles, ObjectsAtTheLimitLoadAndOneLevelMoreNamesTheObject) {
    Engine& e = open(scene_of(nested_objects(kMaxObjectNesting)));
    ASSERT_FALSE(e.scene().missing()) << e.scene_error();
    EXPECT_EQ(depth_of_deepest(e), kMaxObjectNesting);

    Engine& deeper = open(scene_of(nested_objects(kMaxObjectNesting + 1)));
    EXPECT_TRUE(deeper.scene().missing());
    const std::string& err = deeper.scene_error();
    EXPECT_NE(err.find("deep.json: objects[0].children[0]"), std::string::npos) << err;
    EXPECT_NE(err.find("children[0]: objects nest more than 250 deep"), std::string::npos) << err;
    // Unshortened, the path would repeat .children[0] 250 times, about 3000 characters.
    EXPECT_LT(err.size(), 300u) << "the place is shortened";
}

TEST_F(DeepFiles, ATemplateCopyCountsTowardsTheDepthWhereItIsPlaced) {
    dir.write("templates/tower.json", nested_objects(200));
    // The tower hangs below the 50th object: 50 + 200 levels fit, 51 + 200 do not.
    auto placed_at = [&](size_t levels) {
        std::string s = nested_objects(levels);
        // The first closing brace belongs to the innermost object, so text inserted in front of it
        // gives that object its children.
        size_t innermost = s.find('}');
        return s.substr(0, innermost) + R"(, "children": [{"template": "tower"}])" +
               s.substr(innermost);
    };
    Engine& fits = open(scene_of(placed_at(50)));
    ASSERT_FALSE(fits.scene().missing()) << fits.scene_error();
    EXPECT_EQ(depth_of_deepest(fits), 250u);
    Engine& deeper = open(scene_of(placed_at(51)));
    EXPECT_TRUE(deeper.scene().missing());
    EXPECT_NE(deeper.scene_error().find("objects nest more than 250 deep"), std::string::npos)
        << deeper.scene_error();
}

TEST_F(DeepFiles, ADeepTemplateFileIsRefusedWithItsName) {
    dir.write("templates/pit.json", std::string(100000, '[') + std::string(100000, ']'));
    Engine& e = open(scene_of(R"({"template": "pit"})"));
    EXPECT_TRUE(e.scene().missing());
    // The template file is measured from its own start: byte 512 is its 513th bracket, and the
    // scene's levels are not added.
    EXPECT_NE(e.scene_error().find("pit.json: byte 512: values nest more than 512 deep"),
              std::string::npos)
        << e.scene_error();
}
