// A missing scene in the window: a notice, and Escape or a tap back to the menu.
#include <gtest/gtest.h>

#include "app/missing_scene.h"
#include "app/render_offscreen.h"
#include "engine/render/image_file.h"
#include "engine/runtime/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"

namespace {

// Opens scene 42 and puts the notice on it before each test, so a test starts with the notice as
// the only root. The tests reach the tap button on that root and the label on its first child.
// Keys and clicks are only queued, and the next frame() acts on them.
class MissingScene : public ::testing::Test {
protected:
    MissingScene() {
        app::register_app_classes(e.classes());
        e.log().set_sink([](engine::LogLevel, std::string_view) {});
        e.open_scene(42);
        app::show_missing_scene_notice(e);
    }
    engine::Engine e;
};

} // namespace

TEST_F(MissingScene, SaysWhichSceneIsMissingOnce) {
    // The fixture has already added the notice, so this second call must leave the count of roots
    // at one.
    app::show_missing_scene_notice(e);
    ASSERT_EQ(e.scene().roots().size(), 1u) << "added once";
    engine::Object* notice = e.scene().roots().front();
    auto* first = notice->transform().child(0)->object().get_component<engine::Label>();
    EXPECT_NE(first->text.find("(42)"), std::string::npos);
    if (const char* shot = std::getenv("VH_SHOT")) { // look at it by hand: VH_SHOT=/tmp/x.png
        app::OffscreenRenderer renderer;
        engine::RgbaImage image;
        std::string error;
        if (renderer.draw(e, image, error))
            engine::write_png(shot, image, error);
    }
}

TEST_F(MissingScene, EscapeOrATapGoesBackToTheMenu) {
    e.input().queue_key(engine::Key::Escape, true);
    e.frame();
    EXPECT_EQ(e.scene().build_index(), 0);
    // Escape has left scene 42 by now, so the tap needs a second missing scene and a new notice.
    e.open_scene(43);
    app::show_missing_scene_notice(e);
    e.frame();
    e.queue_click(*e.scene().roots().front()->get_component<engine::Button>());
    e.frame();
    EXPECT_EQ(e.scene().build_index(), 0);
}

TEST(MissingSceneNotice, LeavesRealScenesAlone) {
    // A plain engine instead of the fixture, which would have opened scene 42.
    engine::Engine e;
    app::register_app_classes(e.classes());
    app::show_missing_scene_notice(e); // the engine's initial scene is empty but not missing
    EXPECT_TRUE(e.scene().roots().empty());
}
