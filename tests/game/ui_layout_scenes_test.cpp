// Every real scene laid out at the window shapes the game meets (16:9, 4:3, a 19.5:9 phone,
// portrait, and phones held sideways): what a panel holds lies inside it, every widget lies on the
// screen, the widgets that stand side by side do not overlap, and the on-screen controls stay clear
// of each other and of the banner strip.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/ads/ad_layout.h"
#include "engine/runtime/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_layout.h"
#include "engine/ui/widget.h"
#include "game/game_classes.h"
#include "tests/game/ui_scene_panels.h"

using namespace engine;

namespace {

// Loads each listed scene into one engine and computes widget rectangles for several window sizes
// without resizing anything, since the size is an argument of the layout function. A table of
// scenes names the panels and the widgets to compare, and both layout tests walk it. The first
// opens hidden panels and then checks containment, screen bounds and pairwise overlap; the second
// looks at the direct children of "Controls" and skips scenes that have none. Widgets are gathered
// by a recursive walk or looked up by path, and a path that does not exist throws, which fails the
// test.
constexpr float kSlack = 0.5f; // a rounding's worth of pixels

// The picture's own rectangle is the boundary. Siblings suit a group made of one background plus
// its contents; an explicit list is needed where several panels share a parent, as under the
// level's Canvas.
struct Panel {
    std::string panel;                // the panel's picture
    std::vector<std::string> members; // what it holds, with their descendants; empty: its siblings
};

// The index goes to load_scene, while the name serves in failure messages. Empty lists skip the
// panel and overlap checks, but the scene's widgets must still lie on the screen.
struct SceneCase {
    int index;
    const char* name;
    std::vector<Panel> panels;
    // The controls test also keeps every on-screen button clear of these.
    std::vector<std::string> apart; // widgets that must not overlap one another
};

// Shared by scenes 1 to 5. The last two entries list no members, so whatever else sits under
// Canvas/Developer and Canvas/seviyepanel is measured against their backgrounds.
const std::vector<Panel> kLevelPanels = {
    {"Canvas/ScorePanel", {"Canvas/ScoreCaption", "Canvas/puanSayi"}},
    {"Canvas/ProgressPanel",
     {"Canvas/LevelTitle", "Canvas/ProgressFrame", "Canvas/Progress", "Canvas/Badges"}},
    {"Canvas/PlayerPanel", {"Canvas/PlayerCaption", "Canvas/PlayerName"}},
    {"Canvas/Developer/Backdrop", {}},
    {"Canvas/seviyepanel/Background", {}},
};
// A panel's picture stands in for its contents here, because the panel check already keeps them
// inside it.
const std::vector<std::string> kLevelApart = {"Canvas/ScorePanel", "Canvas/ProgressPanel",
                                              "Canvas/PlayerPanel", "Canvas/ExitButton",
                                              "Canvas/Developer/Backdrop"};

std::vector<SceneCase> scene_cases() {
    std::vector<SceneCase> cases = {
        {0,
         "menu",
         {{"Canvas/NamePanel/Background", {}},
          {"Canvas/BoardPanel/Background", {}},
          {"Canvas/LevelPanel/Background", {}}},
         {"Canvas/PlayButton", "Canvas/NameButton", "Canvas/BoardButton", "Canvas/LevelsButton",
          "Canvas/SettingsButton", "Canvas/ArenaButton", "Canvas/ChestRoomButton",
          "Canvas/PlayerValue", "Canvas/ScoreValue"}},
        {6,
         "settings",
         {},
         {"Canvas/Title", "Canvas/ScoreInput", "Canvas/ScoreButton", "Canvas/ClearButton",
          "Canvas/BackButton", "Canvas/VideoButton"}},
        {7,
         "arena",
         {{"HUD/KillPanel", {"HUD/KillCaption", "HUD/KillNum"}},
          {"HUD/BestPanel", {"HUD/BestCaption", "HUD/HighScore"}},
          {"HUD/MainBar", {"HUD/MainBar/HPBarIMG", "HUD/MainBar/HPBarTXT"}},
          {"GameOverUI/MessageCard", {"GameOverUI/GameOverMSG", "GameOverUI/StartButton"}}},
         {"HUD/KillPanel", "HUD/BestPanel", "HUD/MainBar", "MenuButton"}},
        {8, "console", {}, {"Canvas/Title", "Canvas/UpdateButton", "Canvas/AddButton"}},
        {9, "playground", {}, {}},
        {10,
         "chest room",
         {{"Canvas/ChestPanel", {"Canvas/ChestCaption", "Canvas/sandikyazi"}}},
         {"Canvas/ChestPanel", "Canvas/Hint"}},
    };
    // Appended after the six scenes above, which makes eleven cases, with the levels run last.
    for (int n = 1; n <= 5; ++n)
        cases.push_back({n, "level", kLevelPanels, kLevelApart});
    return cases;
}

// Controls a scene has beside the hero's eight, all under the right thumb: the arena's switch
// to the next hero.
std::vector<std::string> extra_right_controls(int index) {
    // Scene 7 is the arena, so it expects nine buttons where the other scenes with controls expect
    // eight.
    return index == 7 ? std::vector<std::string>{"Hero"} : std::vector<std::string>{};
}

struct Aspect {
    ScreenSize screen;
    const char* name;
};
const Aspect kAspects[] = {{{1280, 720}, "16:9"},
                           {{960, 720}, "4:3"},
                           {{1560, 720}, "19.5:9"},
                           {{720, 1280}, "portrait"},
                           {{2532, 1170, 3}, "a phone sideways"},
                           {{1334, 750, 2}, "a small phone sideways"}};

// Edges may coincide, and each side may stick out by up to half a pixel before the check fails.
bool inside(const ScreenRect& inner, const ScreenRect& outer) {
    return inner.min.x >= outer.min.x - kSlack && inner.min.y >= outer.min.y - kSlack &&
           inner.max.x <= outer.max.x + kSlack && inner.max.y <= outer.max.y + kSlack;
}

// Rectangles must share more than half a pixel on both axes. If one ends at x = 100, a neighbour
// starting at 99.6 passes, because 99.6 is not below 99.5, while one starting at 99.4 overlaps if
// their heights also meet.
bool overlap(const ScreenRect& a, const ScreenRect& b) {
    return a.min.x < b.max.x - kSlack && b.min.x < a.max.x - kSlack && a.min.y < b.max.y - kSlack &&
           b.min.y < a.max.y - kSlack;
}

std::string describe(const ScreenRect& r) {
    return "(" + std::to_string(int(r.min.x)) + ", " + std::to_string(int(r.min.y)) + ")-(" +
           std::to_string(int(r.max.x)) + ", " + std::to_string(int(r.max.y)) + ")";
}

// The rectangles of the shown widgets of an object and its descendants, with their paths.
void collect(const Object& o, const ScreenSize& screen,
             std::vector<std::pair<std::string, ScreenRect>>& out) {
    // An inactive object ends the walk for its whole subtree, so closed panels add nothing until
    // they are opened.
    if (!o.active_in_hierarchy())
        return;
    // A disabled widget is left out, but the walk still goes on to the object's children. An
    // object with two enabled widgets gives two entries under the same path.
    for (const auto& c : o.components())
        if (const auto* w = dynamic_cast<const Widget*>(c.get()); w && w->enabled)
            out.emplace_back(o.path(), widget_rect(*w, screen));
    for (const Object* child : o.transform().children())
        collect(*child, screen, out);
}

// Unlike the walk above, this measures a widget whether or not it is active or enabled. An object
// without a widget gives a default rectangle.
ScreenRect rect_of(Object& o, const ScreenSize& screen) {
    const Widget* w = o.get_component<Widget>();
    return w != nullptr ? widget_rect(*w, screen) : ScreenRect{};
}

class SceneLayout : public ::testing::Test {
protected:
    SceneLayout() : engine_(options()) { game::register_game_classes(engine_.classes()); }
    static EngineOptions options() {
        EngineOptions o;
        o.config["server_url"] = "http://127.0.0.1:9/"; // nothing answers; the layout needs none
        o.config["developer_tools"] = "true";           // their panels are laid out too
        return o;
    }
    Object& find(const std::string& path) {
        Object* o = engine_.scene().find_path(path);
        if (o == nullptr)
            throw std::runtime_error("no object " + path);
        return *o;
    }
    Engine engine_;
};

} // namespace

TEST_F(SceneLayout, PanelsHoldTheirContentsAndEverythingStaysOnScreenAtEveryShape) {
    for (const SceneCase& sc : scene_cases()) {
        engine_.load_scene(sc.index);
        engine_.frame();
        engine_.frame();
        ASSERT_FALSE(engine_.scene().missing()) << sc.name;
        scene_testing::open_panels(engine_.scene());
        for (const Aspect& a : kAspects) {
            const std::string where =
                std::string(sc.name) + " " + std::to_string(sc.index) + " at " + a.name + ": ";
            const ScreenRect screen{{0, 0}, {a.screen.width, a.screen.height}};
            std::vector<std::pair<std::string, ScreenRect>> all;
            for (Object* root : engine_.scene().roots())
                collect(*root, a.screen, all);
            ASSERT_FALSE(all.empty()) << where;
            for (const auto& [path, r] : all)
                EXPECT_TRUE(inside(r, screen)) << where << path << " " << describe(r);
            for (const Panel& p : sc.panels) {
                Object& panel = find(p.panel);
                const ScreenRect pr = rect_of(panel, a.screen);
                std::vector<std::pair<std::string, ScreenRect>> held;
                if (p.members.empty()) {
                    for (Object* sibling : panel.transform().parent()->children())
                        if (sibling != &panel && sibling->name != "Shade")
                            collect(*sibling, a.screen, held);
                } else {
                    for (const std::string& m : p.members)
                        collect(find(m), a.screen, held);
                }
                ASSERT_FALSE(held.empty()) << where << p.panel;
                for (const auto& [path, r] : held)
                    EXPECT_TRUE(inside(r, pr)) << where << path << " " << describe(r) << " leaves "
                                               << p.panel << " " << describe(pr);
            }
            for (size_t i = 0; i < sc.apart.size(); ++i)
                for (size_t j = i + 1; j < sc.apart.size(); ++j) {
                    ScreenRect ri = rect_of(find(sc.apart[i]), a.screen);
                    ScreenRect rj = rect_of(find(sc.apart[j]), a.screen);
                    EXPECT_FALSE(overlap(ri, rj))
                        << where << sc.apart[i] << " " << describe(ri) << " overlaps "
                        << sc.apart[j] << " " << describe(rj);
                }
        }
    }
}

TEST_F(SceneLayout, OnScreenControlsAreApartAboveTheBannerAndSplitByThumb) {
    // Keeps the skip below honest: a scene that lost its "Controls" object would be passed over
    // silently, but the total at the end would then fall short of 8.
    int with_controls = 0;
    for (const SceneCase& sc : scene_cases()) {
        const int index = sc.index;
        engine_.load_scene(index);
        engine_.frame();
        if (engine_.scene().find_path("Controls") == nullptr)
            continue;
        ++with_controls;
        Object& controls = find("Controls");
        const std::vector<std::string> left = {"Forward", "Back", "Left", "Right"};
        // These names add to the expected button count: four on each side, plus the arena's extra
        // one on the right.
        std::vector<std::string> right = {"Jump", "Throw", "Dash", "Attack2"};
        for (const std::string& extra : extra_right_controls(index))
            right.push_back(extra);
        for (const Aspect& a : kAspects) {
            const std::string where = "scene " + std::to_string(index) + " at " + a.name + ": ";
            // The strip lies at the bottom and y grows upward, so its largest y is the lowest line
            // a button may start from.
            const float banner_top = banner_strip_rect(a.screen).max.y;
            std::vector<std::pair<std::string, ScreenRect>> buttons;
            // Takes direct children only, and each must be a button, so a decorative child under
            // "Controls" fails the test.
            for (Object* child : controls.transform().children()) {
                ASSERT_NE(child->get_component<Button>(), nullptr) << where << child->name;
                buttons.emplace_back(child->name, rect_of(*child, a.screen));
            }
            ASSERT_EQ(buttons.size(), left.size() + right.size()) << where;
            for (const auto& [name, r] : buttons) {
                EXPECT_GE(r.min.y, banner_top - kSlack) << where << name << " under the banner";
                EXPECT_TRUE(inside(r, {{0, 0}, {a.screen.width, a.screen.height}}))
                    << where << name;
                const bool is_left = std::find(left.begin(), left.end(), name) != left.end();
                // Comparing two booleans checks both directions: a left button must be in the left
                // half and the others must not. A centre exactly on the middle, 640 of 1280,
                // counts as right.
                EXPECT_EQ(r.center().x < a.screen.width * 0.5f, is_left) << where << name;
            }
            for (size_t i = 0; i < buttons.size(); ++i)
                for (size_t j = i + 1; j < buttons.size(); ++j)
                    EXPECT_FALSE(overlap(buttons[i].second, buttons[j].second))
                        << where << buttons[i].first << " " << describe(buttons[i].second)
                        << " overlaps " << buttons[j].first << " " << describe(buttons[j].second);
            // Hidden panels are not opened in this test, so the buttons are compared with the
            // scene's standing widgets; the playground lists none and skips this.
            for (const auto& [name, r] : buttons)
                for (const std::string& other : sc.apart) {
                    const ScreenRect ro = rect_of(find(other), a.screen);
                    EXPECT_FALSE(overlap(r, ro)) << where << name << " " << describe(r)
                                                 << " overlaps " << other << " " << describe(ro);
                }
        }
    }
    EXPECT_EQ(with_controls, 8) << "the five levels, the arena, the playground and the chest room";
}

TEST_F(SceneLayout, TheDashAndSecondAttackButtonsAreBoundToThePlayersActions) {
    engine_.load_scene(9);
    engine_.frame();
    // Press and release are bound separately, each as a "Class.method" string. The test compares
    // the strings and does not press anything.
    struct Binding {
        const char* button;
        const char* down;
        const char* up;
    };
    for (const Binding& b :
         {Binding{"Controls/Dash", "PlayerBehaviour.atilbas", "PlayerBehaviour.atilcek"},
          Binding{"Controls/Attack2", "PlayerBehaviour.vurbas", "PlayerBehaviour.vurcek"}}) {
        const Button* button = find(b.button).get_component<Button>();
        // Stops here on a missing button, since the checks below dereference the pointer.
        ASSERT_NE(button, nullptr) << b.button;
        EXPECT_EQ(button->on_down, b.down) << b.button;
        EXPECT_EQ(button->on_up, b.up) << b.button;
    }
}
