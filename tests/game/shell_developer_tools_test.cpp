// The developer tools (a level's score panel, the settings screen's score tools) are there only
// when the game runs with them on; a player sees neither.
#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/runtime/engine.h"
#include "game/game_classes.h"

using namespace engine;

namespace {

std::unique_ptr<Engine> game_with(const char* developer_tools) {
    EngineOptions o;
    o.config["server_url"] = "http://127.0.0.1:9/"; // nothing answers; no test needs it
    if (developer_tools != nullptr)
        o.config["developer_tools"] = developer_tools;
    auto e = std::make_unique<Engine>(std::move(o));
    game::register_game_classes(e->classes());
    return e;
}

bool shown(Engine& e, const std::string& path) {
    Object* o = e.scene().find_path(path);
    if (o == nullptr)
        throw std::runtime_error("no object " + path);
    return o->active_in_hierarchy();
}

struct Tool {
    int scene;
    const char* path;
};
const Tool kTools[] = {
    {1, "Canvas/Developer"},        {2, "Canvas/Developer"},   {3, "Canvas/Developer"},
    {4, "Canvas/Developer"},        {5, "Canvas/Developer"},   {6, "Canvas/ScoreInput"},
    {6, "Canvas/ScoreButton"},      {6, "Canvas/ClearButton"}, {6, "Canvas/VideoButton"},
    {6, "Canvas/DeveloperCaption"},
};

} // namespace

TEST(DeveloperTools, AreHiddenByDefaultAndShownWhenTurnedOn) {
    const struct {
        const char* setting; // nullptr: not set at all
        bool shown;
    } cases[] = {{nullptr, false}, {"false", false}, {"yes", false}, {"true", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "(unset)");
        auto e = game_with(c.setting);
        for (const Tool& t : kTools) {
            e->open_scene(t.scene);
            e->frame();
            EXPECT_EQ(shown(*e, t.path), c.shown) << t.scene << " " << t.path;
        }
    }
}

TEST(DeveloperTools, HiddenToolsLeaveThePlayersControlsInPlace) {
    auto e = game_with(nullptr);
    e->open_scene(1);
    e->frame();
    for (const char* path : {"Canvas/puanSayi", "Canvas/Progress", "Canvas/Badges/Badge5"})
        EXPECT_TRUE(shown(*e, path)) << path;
    e->open_scene(6);
    e->frame();
    for (const char* path :
         {"Canvas/Music", "Canvas/Effects", "Canvas/Touch", "Canvas/FrameCap", "Canvas/BackButton"})
        EXPECT_TRUE(shown(*e, path)) << path;
}
