// What the menu and console tests share: a game engine whose score endpoint is a server of the
// test's own, frames run until the network has settled, and short ways to click and read.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "engine/net/http_client.h"
#include "engine/runtime/engine.h"
#include "engine/store/settings_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "game/game_classes.h"
#include "game/shell/menu_kontroller.h"

namespace online_test {

inline std::unique_ptr<engine::Engine> game_engine(const std::string& server_url, uint64_t seed = 7,
                                                   std::filesystem::path settings_file = {}) {
    engine::EngineOptions o;
    o.config["server_url"] = server_url;
    o.config["ads"] = "test"; // the levels' rewarded video shows, as these tests expect
    o.seed = seed;
    o.settings_file = std::move(settings_file); // empty: in memory
    auto e = std::make_unique<engine::Engine>(std::move(o));
    game::register_game_classes(e->classes());
    return e;
}

class Game {
public:
    explicit Game(const std::string& server_url, uint64_t seed = 7,
                  std::filesystem::path settings_file = {})
        : engine_(game_engine(server_url, seed, std::move(settings_file))) {
        engine_->log().set_sink(
            [this](engine::LogLevel, std::string_view m) { log.emplace_back(m); });
    }
    engine::Engine& engine() { return *engine_; }
    engine::SettingsStore& store() { return engine_->store(); }

    // Opens a scene and runs its first frame (start-up).
    void open(int build_index) {
        engine_->open_scene(build_index);
        engine_->frame();
    }
    // Runs frames, as the game would, until `done`; the cap only ends a broken test.
    template <typename Done> int frames_until(Done done, int max_frames = 50000) {
        int n = 0;
        for (; !done() && n < max_frames; ++n) {
            engine_->frame();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return n;
    }
    // Frames until every request was answered (or failed) and handed back.
    void settle() {
        frames_until([&] { return engine_->http().in_flight() == 0; });
        EXPECT_EQ(engine_->http().in_flight(), 0u);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine_->frame();
    }

    engine::Object& object(const std::string& path) {
        engine::Object* o = engine_->scene().find_path(path);
        if (o == nullptr)
            throw std::runtime_error("no object " + path);
        return *o;
    }
    // Clicks a button as a player would; the click takes effect in the frame it runs.
    void click(const std::string& path) {
        engine_->queue_click(*object(path).get_component<engine::Button>());
        engine_->frame();
    }
    std::string text(const std::string& path) {
        return object(path).get_component<engine::Label>()->text;
    }
    game::menu_kontroller& menu() {
        return *engine_->scene().find_component<game::menu_kontroller>();
    }
    int scene() const { return engine_->scene().build_index(); }

    std::vector<std::string> log;

private:
    std::unique_ptr<engine::Engine> engine_;
};

// Paths in the menu scene.
inline const char* const kPlay = "Canvas/PlayButton";
inline const char* const kNameButton = "Canvas/NameButton";
inline const char* const kBoardButton = "Canvas/BoardButton";
inline const char* const kLevelsButton = "Canvas/LevelsButton";
inline const char* const kSettingsButton = "Canvas/SettingsButton";
inline const char* const kNamePanel = "Canvas/NamePanel";
inline const char* const kNameInput = "Canvas/NamePanel/NameInput";
inline const char* const kConfirm = "Canvas/NamePanel/ConfirmButton";
inline const char* const kStatus = "Canvas/NamePanel/Status";
inline const char* const kBoardPanel = "Canvas/BoardPanel";
inline const char* const kLevelPanel = "Canvas/LevelPanel";
inline const char* const kScoreLabel = "Canvas/ScoreValue";
inline const char* const kNameLabel = "Canvas/PlayerValue";

inline std::string board_line(int k) {
    return "Canvas/BoardPanel/Line" + std::to_string(k + 1);
}

} // namespace online_test
