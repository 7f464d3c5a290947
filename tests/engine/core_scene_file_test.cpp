// Scene and template files: building, references, deferred loads, and broken files.
#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "support/recorder.h"
#include "support/temp_dir.h"

using namespace engine;
using testing_support::Recorder;
using testing_support::TempDir;

namespace {

// Writes small JSON scenes into a temporary directory, opens them by build index and inspects the
// resulting objects, components and error texts. The constructor only writes files; a test calls
// make() to get an engine that reads them, and may add or replace files before that. Scenes are
// then opened at once with open_scene or requested with load_scene, which takes effect at the end
// of a frame. A scene that cannot be built leaves an empty scene marked missing, with the reason
// in scene_error().
class SceneFiles : public ::testing::Test {
protected:
    SceneFiles() {
        // Maps a build index to a file name within scenes/. Index 7, used further down, is left
        // out on purpose so that it has no file.
        dir.write("scenes/build.json",
                  R"({"0": "zero.json", "1": "one.json", "2": "broken.json"})");
        // "other" names UI/Score, which appears later in the file than the component using it, so
        // paths can only be resolved once the objects exist.
        dir.write("scenes/zero.json", R"({"objects": [
            {"name": "Game", "components": [{"class": "Recorder", "label": "zero", "other": "UI/Score"}]},
            {"name": "UI", "children": [
                {"name": "Score", "components": [{"class": "Label", "text": "0", "color": [1, 0, 0, 1]}]},
                {"name": "Go", "components": [{"class": "Button", "onClick": "Recorder.Ping"}]}]}]})");
        dir.write("scenes/one.json", R"({"objects": [{"name": "Level", "tag": "lvl"}]})");
        dir.write("scenes/broken.json",
                  R"({"objects": [{"name": "X", "components": [{"class": "Nope"}]}]})");
    }
    Engine& make() {
        engine_ = std::make_unique<Engine>(testing_support::options_with_assets(dir.path()));
        // Must come before a scene is opened, since zero.json uses this class and an unregistered
        // one makes the load fail.
        engine_->classes().add<Recorder>("Recorder");
        return *engine_;
    }
    // Members are destroyed in reverse order, so the engine goes first, while the directory and
    // the journal still exist.
    TempDir dir;
    testing_support::Journal j; // outlives the engine
    std::unique_ptr<Engine> engine_;
};

} // namespace

TEST_F(SceneFiles, BuildsObjectsComponentsAndPathReferences) {
    Engine& e = make();
    e.open_scene(0);
    EXPECT_EQ(e.scene().build_index(), 0);
    auto* rec = e.scene().find_component<Recorder>();
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->label, "zero");
    ASSERT_TRUE(rec->other);
    EXPECT_EQ(rec->other->name, "Score");
    auto* label = rec->other->get_component<Label>();
    EXPECT_EQ(label->text, "0");
    EXPECT_EQ(label->color, Color(1, 0, 0, 1));
}

TEST_F(SceneFiles, EveryComponentEntryIsOneComponentExceptThoseATemplateAlreadyHas) {
    dir.write("templates/crate.json", R"({"name": "Crate", "components": [
        {"class": "BoxCollider", "size": [1, 1, 1]}]})");
    // Replaces the constructor's index file, so index 0 now opens boxes.json. This has to happen
    // before the scene is opened.
    dir.write("scenes/build.json", R"({"0": "boxes.json"})");
    dir.write("scenes/boxes.json", R"({"objects": [
        {"name": "Plain", "components": [
            {"class": "BoxCollider", "size": [1, 1, 1]}, {"class": "BoxCollider", "size": [2, 2, 2]}]},
        {"template": "crate", "name": "Changed", "components": [
            {"class": "BoxCollider", "size": [3, 3, 3]}]},
        {"template": "crate", "name": "Added", "components": [
            {"class": "BoxCollider", "size": [3, 3, 3]}, {"class": "BoxCollider", "size": [4, 4, 4]}]}]})");
    Engine& e = make();
    e.open_scene(0);
    // Lists the x sizes in component order, so the checks see both how many colliders there are
    // and which entry set each one.
    auto sizes = [&](const char* name) {
        std::vector<float> out;
        for (BoxCollider* b : e.scene().find(name)->get_components<BoxCollider>())
            out.push_back(b->size.x);
        return out;
    };
    EXPECT_EQ(sizes("Plain"), (std::vector<float>{1, 2})) << "two entries, two colliders";
    EXPECT_EQ(sizes("Changed"), (std::vector<float>{3})) << "the template's own, changed";
    // The first entry changes the crate's own collider from 1 to 3; the second finds no further
    // one in the template and adds a collider of size 4.
    EXPECT_EQ(sizes("Added"), (std::vector<float>{3, 4}));
}

TEST_F(SceneFiles, ButtonBindingCallsTheNamedOperation) {
    Engine& e = make();
    e.open_scene(0);
    // The file sets the label but not the journal, so it is attached here; the click would
    // otherwise leave no line to find.
    e.scene().find_component<Recorder>()->journal = &j;
    auto* button = e.scene().find("UI/Go")->get_component<Button>();
    e.queue_click(*button);
    // A queued click is delivered by the frame, not by queue_click itself.
    e.frame();
    EXPECT_NE(std::find(j.lines.begin(), j.lines.end(), "zero.Ping"), j.lines.end());
    // The same click is repeated on a disabled button. Clearing the journal first keeps the
    // earlier Ping from being found again.
    button->interactable = false;
    j.lines.clear();
    e.queue_click(*button);
    e.frame();
    EXPECT_EQ(std::find(j.lines.begin(), j.lines.end(), "zero.Ping"), j.lines.end());
}

TEST_F(SceneFiles, LoadRequestedDuringAFrameReplacesTheSceneAtItsEnd) {
    Engine& e = make();
    e.open_scene(0);
    // A handle to an object of the old scene, which tells whether that scene has been torn down.
    Ref<Object> old(e.scene().find("Game"));
    e.load_scene(1);
    EXPECT_TRUE(old) << "nothing changes before the frame ends";
    e.frame();
    EXPECT_FALSE(old);
    EXPECT_EQ(e.scene().build_index(), 1);
    EXPECT_EQ(e.scene().find_with_tag("lvl").size(), 1u);
}

TEST_F(SceneFiles, MissingAndBrokenScenesBecomeEmptyScenesWithAReason) {
    Engine& e = make();
    std::vector<std::string> errors;
    e.log().set_sink([&](LogLevel, std::string_view m) { errors.emplace_back(m); });
    e.open_scene(7);
    EXPECT_TRUE(e.scene().missing());
    EXPECT_EQ(e.scene().build_index(), 7);
    // Unlike index 7, index 2 is listed and its file can be read, but it names a class nobody
    // registered. Both failures must end in the same empty, missing state.
    e.open_scene(2);
    EXPECT_TRUE(e.scene().missing());
    EXPECT_NE(e.scene_error().find("unknown component class \"Nope\""), std::string::npos);
    EXPECT_TRUE(e.scene().roots().empty());
    e.frame(); // an empty scene runs
}

TEST(SceneFileErrors, EachMistakeIsNamed) {
    struct Case {
        const char* text;
        // A part of the message, not the whole, so the wording around it can change without
        // breaking the case.
        const char* expected;
    };
    const Case cases[] = {
        {R"({"objects": [{"nam": "x"}]})", "unknown key \"nam\""},
        {R"({"objects": [{"components": [{"class": "Label", "txt": "a"}]}]})",
         "Label has no field \"txt\""},
        {R"({"objects": [{"components": [{"class": "Recorder", "other": "No/Such"}]}]})",
         "no object at path \"No/Such\""},
        {R"({"objects": [{"components": [{"class": "Label", "text": 5}]}]})", "field \"text\""},
        {R"({"objects": [{"position": [1, 2]}]})", "expected [x, y, z]"},
        {R"({"objects": [{"template": "missing"}]})", "cannot open"},
        {R"({"objects": [)", "parse error"},
        {R"([1, 2])", "a scene file is"},
    };
    for (const Case& c : cases) {
        // A new directory and engine for each case, so neither files nor an earlier error can
        // carry over into the next one.
        TempDir dir;
        dir.write("scenes/build.json", R"({"0": "s.json"})");
        dir.write("scenes/s.json", c.text);
        Engine e(testing_support::options_with_assets(dir.path()));
        // Needed for the "No/Such" case: without the class, the load would fail on the unknown
        // class instead of on the path.
        e.classes().add<Recorder>("Recorder");
        // The errors are expected, so the sink drops them; the test reads scene_error() instead.
        e.log().set_sink([](LogLevel, std::string_view) {});
        e.open_scene(0);
        EXPECT_TRUE(e.scene().missing()) << c.text;
        EXPECT_NE(e.scene_error().find(c.expected), std::string::npos)
            << c.text << " -> " << e.scene_error();
    }
}
