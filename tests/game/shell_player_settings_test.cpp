// The settings screen's player settings: each button changes one choice, which applies at once
// (the mixer's volumes, the touch controls, the window's settings) and is kept across runs.
#include <gtest/gtest.h>

#include "engine/audio/audio_mixer.h"
#include "engine/core/scene.h"
#include "engine/runtime/engine.h"
#include "engine/store/settings_store.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "game/game_classes.h"
#include "game/shell/player_settings.h"
#include "support/temp_dir.h"

using namespace engine;

namespace {

class PlayerSettingsRun {
public:
    explicit PlayerSettingsRun(const std::filesystem::path& settings_file,
                               const char* platform = nullptr) {
        EngineOptions o;
        o.settings_file = settings_file;
        o.config["server_url"] = "http://127.0.0.1:9/";
        if (platform != nullptr)
            o.config["platform"] = platform;
        e = std::make_unique<Engine>(std::move(o));
        game::register_game_classes(e->classes());
        game::apply_stored_player_settings(*e); // as the game's start-up does
    }
    void open(int scene) {
        e->open_scene(scene);
        e->frame();
    }
    void click(const std::string& path, int times = 1) {
        for (int i = 0; i < times; ++i) {
            e->queue_click(*object(path).get_component<Button>());
            e->frame();
        }
    }
    std::string text(const std::string& path) { return object(path).get_component<Label>()->text; }
    Object& object(const std::string& path) {
        Object* o = e->scene().find_path(path);
        if (o == nullptr)
            throw std::runtime_error("no object " + path);
        return *o;
    }
    float music() { return e->audio().group_volume(SoundGroup::Music); }
    float effects() { return e->audio().group_volume(SoundGroup::Effects); }

    std::unique_ptr<Engine> e;
};

} // namespace

TEST(PlayerSettings, ChangesApplyAtOnceAndAreKeptAcrossRuns) {
    testing_support::TempDir dir;
    const auto file = dir / "settings.db";
    {
        PlayerSettingsRun first(file);
        first.open(6);
        EXPECT_EQ(first.text("Canvas/Music/Value"), "70");
        EXPECT_EQ(first.text("Canvas/Effects/Value"), "100");
        EXPECT_EQ(first.text("Canvas/Touch/Value/Text"), "OTOMATİK");
        EXPECT_EQ(first.text("Canvas/Fullscreen/Value/Text"), "KAPALI");
        EXPECT_EQ(first.text("Canvas/FrameCap/Value/Text"), "60");
        EXPECT_FLOAT_EQ(first.music(), 0.7f);

        first.click("Canvas/Music/Down", 3);
        first.click("Canvas/Effects/Up");       // already at the top
        first.click("Canvas/Effects/Down", 12); // and down to the bottom, no further
        first.click("Canvas/Touch/Value");
        first.click("Canvas/Fullscreen/Value");
        first.click("Canvas/FrameCap/Value");

        EXPECT_EQ(first.text("Canvas/Music/Value"), "40");
        EXPECT_EQ(first.text("Canvas/Effects/Value"), "0");
        EXPECT_EQ(first.text("Canvas/Touch/Value/Text"), "HER ZAMAN");
        EXPECT_EQ(first.text("Canvas/Fullscreen/Value/Text"), "AÇIK");
        EXPECT_EQ(first.text("Canvas/FrameCap/Value/Text"), "30") << "60 wraps to the lowest";
        EXPECT_FLOAT_EQ(first.music(), 0.4f) << "applied at once";
        EXPECT_FLOAT_EQ(first.effects(), 0.0f);
        EXPECT_EQ(first.e->config("touch_controls"), "always");
        EXPECT_EQ(first.e->config("fullscreen"), "1");
        EXPECT_EQ(first.e->config("frame_cap"), "30");
    }
    PlayerSettingsRun second(file);
    EXPECT_FLOAT_EQ(second.music(), 0.4f) << "the next run starts with them";
    EXPECT_FLOAT_EQ(second.effects(), 0.0f);
    EXPECT_EQ(second.e->config("touch_controls"), "always");
    EXPECT_EQ(second.e->config("fullscreen"), "1");
    EXPECT_EQ(second.e->config("frame_cap"), "30");
    second.open(6);
    EXPECT_EQ(second.text("Canvas/Music/Value"), "40");
    EXPECT_EQ(second.text("Canvas/Touch/Value/Text"), "HER ZAMAN");
    second.click("Canvas/Touch/Value");
    EXPECT_EQ(second.text("Canvas/Touch/Value/Text"), "HİÇBİR ZAMAN");
    second.click("Canvas/Touch/Value");
    EXPECT_EQ(second.text("Canvas/Touch/Value/Text"), "OTOMATİK");
}

TEST(PlayerSettings, StoredValuesOutOfRangeReadAsTheDefaults) {
    testing_support::TempDir dir;
    {
        PlayerSettingsRun run(dir / "settings.db");
        run.e->store().set_int(game::settings_keys::kMusicVolume, 250);
        run.e->store().set_int(game::settings_keys::kFrameCap, 7);
        run.e->store().set_text(game::settings_keys::kTouchControls, "sometimes");
    }
    PlayerSettingsRun run(dir / "settings.db");
    EXPECT_FLOAT_EQ(run.music(), 0.7f);
    EXPECT_EQ(run.e->config("frame_cap"), "60");
    EXPECT_EQ(run.e->config("touch_controls"), "auto");
}

TEST(PlayerSettings, TheTouchControlsFollowTheChoice) {
    testing_support::TempDir dir;
    PlayerSettingsRun run(dir / "settings.db");
    const struct {
        int clicks; // on the touch button, from auto
        bool key_then_shown;
    } cases[] = {{0, false}, {1, true}, {2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clicks);
        run.open(6);
        run.click("Canvas/Touch/Value", c.clicks);
        run.open(7); // the arena: its on-screen pad sits under TouchControls
        run.e->input().queue_key(Key::Return, true); // a keyboard player starts the match
        run.e->frame();
        run.e->frame();
        Object& forward = run.object("Controls/Forward");
        EXPECT_EQ(forward.active_self(), c.key_then_shown);
        run.e->store().delete_all();
        game::apply_stored_player_settings(*run.e);
    }
}

TEST(PlayerSettings, FullScreenIsNotOfferedWhereThePageOwnsTheScreen) {
    testing_support::TempDir dir;
    PlayerSettingsRun run(dir / "settings.db", "web");
    run.open(6);
    EXPECT_FALSE(run.object("Canvas/Fullscreen").active_self());
    EXPECT_TRUE(run.object("Canvas/Music").active_self());
}
