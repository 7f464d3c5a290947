// Every scene a player reaches, on phones held upright and sideways: each shown button is at
// least a thumb's 44 CSS pixels both ways and each shown text at least 14 CSS pixels, with every
// panel of the scene opened. A desktop window keeps the landscape layout as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_draw_order.h"
#include "engine/ui/ui_layout.h"
#include "game/game_classes.h"
#include "tests/game/ui_scene_panels.h"

using namespace engine;

namespace {

constexpr float kMinTarget = 44.0f; // CSS pixels
constexpr float kMinText = 14.0f;

struct Phone {
    ScreenSize screen; // drawable pixels and pixels per CSS pixel
    const char* name;
};
const Phone kPhones[] = {
    {{1170, 2532, 3}, "390x844 upright"},
    {{2532, 1170, 3}, "844x390 sideways"},
    {{390, 844, 1}, "390x844 upright, drawn at the CSS size"},
    {{844, 390, 1}, "844x390 sideways, drawn at the CSS size"},
    {{750, 1334, 2}, "375x667 upright"},
    {{1334, 750, 2}, "667x375 sideways"},
    {{1860, 860, 2}, "930x430 sideways"},
};

struct SceneCase {
    int index;
    const char* name;
};
const SceneCase kScenes[] = {{0, "menu"},    {1, "level 1"},    {2, "level 2"},  {3, "level 3"},
                             {4, "level 4"}, {5, "level 5"},    {6, "settings"}, {7, "arena"},
                             {8, "console"}, {10, "chest room"}};

std::vector<std::string> undersized(const Scene& scene, const ScreenSize& screen) {
    std::vector<std::string> out;
    for_each_in_draw_order(scene, [&](Object& o) {
        if (const auto* b = o.get_component<Button>(); b != nullptr && b->usable()) {
            const Vec2 css = widget_rect(*b, screen).size() / screen.density;
            if (css.x < kMinTarget || css.y < kMinTarget)
                out.push_back(o.path() + " button " + std::to_string(int(css.x)) + "x" +
                              std::to_string(int(css.y)));
        }
        if (const auto* l = o.get_component<Label>(); l && l->enabled && !l->text.empty()) {
            const WidgetPlacement p = widget_placement(*l, screen);
            const float font = p.arranged_font_size > 0.0f ? p.arranged_font_size : l->font_size;
            const float css = font * p.ui_scale / screen.density;
            if (css < kMinText)
                out.push_back(o.path() + " text " + std::to_string(css));
        }
    });
    return out;
}

class PhoneSizes : public ::testing::Test {
protected:
    PhoneSizes() : engine_(options()) { game::register_game_classes(engine_.classes()); }
    static EngineOptions options() {
        EngineOptions o;
        o.config["server_url"] = "http://127.0.0.1:9/"; // nothing answers; the layout needs none
        return o;
    }
    Engine engine_;
};

} // namespace

TEST_F(PhoneSizes, EveryButtonAndTextIsThumbSizedOnPhonesEitherWayRound) {
    for (const SceneCase& sc : kScenes) {
        engine_.load_scene(sc.index);
        engine_.frame();
        engine_.frame();
        ASSERT_FALSE(engine_.scene().missing()) << sc.name;
        scene_testing::open_panels(engine_.scene());
        for (const Phone& phone : kPhones)
            EXPECT_EQ(undersized(engine_.scene(), phone.screen), std::vector<std::string>{})
                << sc.name << " on a " << phone.name;
    }
}

TEST_F(PhoneSizes, ThePhoneArrangementIsChosenByTheScreensCssSize) {
    struct Case {
        ScreenSize screen;
        bool portrait, compact;
    };
    const Case cases[] = {
        {{1280, 720, 1}, false, false},  // the desktop window
        {{1920, 1080, 1}, false, false}, // full screen
        {{2560, 1440, 2}, false, false}, // the same on a double-density screen
        {{960, 720, 1}, false, false},   // 4:3 at the threshold's width
        {{1024, 600, 1}, false, false},  // a small laptop
        {{2532, 1170, 3}, false, true},  // a phone sideways
        {{844, 390, 1}, false, true},    // the same drawn at its CSS size
        {{1280, 720, 2}, false, true},   // 640 x 360 CSS pixels
        {{1000, 500, 1}, false, true},   // a short browser window
        {{720, 1280, 1}, true, false},   // upright goes by the shape alone
        {{1170, 2532, 3}, true, false},
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(int(c.screen.width)) + "x" +
                                 std::to_string(int(c.screen.height)) + " at " +
                                 std::to_string(c.screen.density);
        EXPECT_EQ(c.screen.portrait(), c.portrait) << what;
        EXPECT_EQ(c.screen.compact(), c.compact) << what;
    }
}
