// The menu's panels and the quit question hide what is under them: each panel picture has a
// plain opaque backing drawn before it that covers it to within its rounded corners, while the
// full-window shade over the rest stays see-through.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/assets/template_store.h"
#include "engine/runtime/engine.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_layout.h"
#include "game/game_classes.h"

using namespace engine;

namespace {

constexpr float kCorner = 8.0f; // the picture's rounded corners, in reference pixels, at most

struct PanelCase {
    const char* name;
    std::string panel;   // the panel's picture
    std::string backing; // the opaque plain rectangle under it
    std::string shade;   // the see-through full-window shade
};

const ScreenSize kScreens[] = {{1280, 720}, {960, 720}, {1560, 720}, {720, 1280}};

class OpaquePanels : public ::testing::Test {
protected:
    OpaquePanels() : engine_(options()) {
        game::register_game_classes(engine_.classes());
        engine_.load_scene(0);
        engine_.frame();
        engine_.frame();
    }
    static EngineOptions options() {
        EngineOptions o;
        o.config["server_url"] = "http://127.0.0.1:9/"; // nothing answers; the layout needs none
        return o;
    }
    Image& image(const std::string& path) {
        Object* o = engine_.scene().find_path(path);
        Image* i = o != nullptr ? o->get_component<Image>() : nullptr;
        if (i == nullptr)
            throw std::runtime_error("no image at " + path);
        return *i;
    }
    // Whether `a` is drawn before `b`: it comes first in the depth-first walk the UI is drawn in.
    bool drawn_before(const Object& a, const Object& b) {
        int ia = -1, ib = -1, n = 0;
        for (Object* root : engine_.scene().roots())
            walk(*root, a, b, ia, ib, n);
        return ia >= 0 && ib >= 0 && ia < ib;
    }
    static void walk(const Object& o, const Object& a, const Object& b, int& ia, int& ib, int& n) {
        if (&o == &a)
            ia = n;
        if (&o == &b)
            ib = n;
        ++n;
        for (const Object* child : o.transform().children())
            walk(*child, a, b, ia, ib, n);
    }

    void check(const PanelCase& c) {
        const Image& panel = image(c.panel);
        const Image& backing = image(c.backing);
        const Image& shade = image(c.shade);
        EXPECT_TRUE(backing.sprite.empty()) << c.name << ": a plain rectangle";
        EXPECT_EQ(backing.color.a, 1.0f) << c.name << ": opaque";
        EXPECT_GT(shade.color.a, 0.2f) << c.name;
        EXPECT_LT(shade.color.a, 1.0f) << c.name << ": the shade stays see-through";
        EXPECT_TRUE(drawn_before(backing.object(), panel.object())) << c.name;
        for (const ScreenSize& s : kScreens) {
            const ScreenRect p = widget_rect(panel, s);
            const ScreenRect b = widget_rect(backing, s);
            const float corner = kCorner * widget_ui_scale(panel, s);
            const std::string where = std::string(c.name) + " at " + std::to_string(int(s.width)) +
                                      "x" + std::to_string(int(s.height));
            EXPECT_GE(b.min.x, p.min.x) << where;
            EXPECT_GE(b.min.y, p.min.y) << where;
            EXPECT_LE(b.max.x, p.max.x) << where;
            EXPECT_LE(b.max.y, p.max.y) << where;
            EXPECT_LE(b.min.x - p.min.x, corner) << where;
            EXPECT_LE(b.min.y - p.min.y, corner) << where;
            EXPECT_LE(p.max.x - b.max.x, corner) << where;
            EXPECT_LE(p.max.y - b.max.y, corner) << where;
        }
    }

    Engine engine_;
};

} // namespace

TEST_F(OpaquePanels, TheMenusPanelsAreOpaqueOverASeeThroughShade) {
    for (const char* name : {"NamePanel", "BoardPanel", "LevelPanel"}) {
        const std::string base = std::string("Canvas/") + name;
        engine_.scene().find_path(base)->set_active(true);
        check({name, base + "/Background", base + "/Backing", base + "/Shade"});
    }
}

TEST_F(OpaquePanels, TheQuitQuestionsCardIsOpaqueOverASeeThroughShade) {
    Object* dialog = engine_.scene().instantiate(engine_.templates().get("quit_dialog"));
    ASSERT_NE(dialog, nullptr);
    const std::string base = dialog->path();
    check({"quit dialog", base + "/Card", base + "/Backing", base});
    // The shade spans the whole window at any shape.
    const Image& shade = image(base);
    for (const ScreenSize& s : kScreens) {
        const ScreenRect r = widget_rect(shade, s);
        EXPECT_LE(r.min.x, 0.0f);
        EXPECT_LE(r.min.y, 0.0f);
        EXPECT_GE(r.max.x, s.width);
        EXPECT_GE(r.max.y, s.height);
    }
}
