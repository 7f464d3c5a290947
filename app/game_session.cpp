// The game engine as both ways of running build it: settings, game classes, the score endpoint.
#include "app/game_session.h"

#include <iostream>
#include <random>

#include "app/missing_scene.h"
#include "app/script_json_line.h"
#include "engine/store/settings_store.h"
#include "game/game_classes.h"
#include "game/online/score_endpoint.h"
#include "game/shell/back_navigation.h"
#include "game/shell/player_settings.h"

namespace app {

namespace {

// Few players talk to an embedded server: the game itself, and perhaps a browser on its page.
constexpr int kEmbeddedServerThreads = 4;
constexpr const char* kEmbeddedDatabase = "scores.db";

} // namespace

void SessionDeleter::operator()(engine::Engine* engine) {
    delete engine;
    embedded_server.reset();
}

std::unique_ptr<server::ScoreServer>
resolve_score_endpoint(std::map<std::string, std::string>& config,
                       const std::filesystem::path& data_dir) {
    std::string& url = config[game::online::kServerUrlSetting];
    if (!url.empty() && url != game::online::kEmbeddedServer)
        return nullptr;
    server::Options options; // 127.0.0.1, a free port
    options.db_path = (data_dir / kEmbeddedDatabase).string();
    options.threads = kEmbeddedServerThreads;
    try {
        std::filesystem::create_directories(data_dir);
        auto scores = std::make_unique<server::ScoreServer>(options);
        scores->start();
        url = scores->endpoint_url();
        return scores;
    } catch (const std::exception& e) {
        std::cerr << "voxelhammer: the embedded score server did not start (" << e.what()
                  << "); playing offline\n";
        url.clear();
        return nullptr;
    }
}

GameEngine make_game_engine(const Options& options) {
    engine::EngineOptions eo;
    eo.assets_dir = options.assets_dir;
    eo.settings_file = options.data_dir / "settings.db";
    eo.seed = options.seed ? *options.seed : std::random_device{}();
    eo.config = options.config;
    eo.config["data_dir"] = options.data_dir.string();
    // What the player reads when the settings store refuses a write ("progress cannot be saved").
    eo.config.emplace("store_failure_notice", "İlerleme kaydedilemiyor");
    eo.audio_device = !options.headless;
    eo.browser = !options.headless;
    eo.ads_wait_for_close = !options.headless;
    SessionDeleter session{resolve_score_endpoint(eo.config, options.data_dir)};
    GameEngine e(new engine::Engine(std::move(eo)), std::move(session));
    game::register_game_classes(e->classes());
    register_app_classes(e->classes());
    game::install_back_navigation(*e);
    game::apply_stored_player_settings(*e);
    // A flag given for this run wins over the stored choice, for this run only.
    if (options.fullscreen_set)
        e->set_config(game::kFullscreenSetting, "1");
    if (options.fps_set)
        e->set_config(game::kFrameCapSetting, std::to_string(options.fps));
    return e;
}

std::string dump_store(engine::Engine& engine) {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [key, value] : engine.store().values()) {
        if (const int32_t* i = std::get_if<int32_t>(&value))
            out[key] = {{"type", "int"}, {"value", *i}};
        else
            out[key] = {{"type", "text"}, {"value", std::get<std::string>(value)}};
    }
    return json_line(out);
}

} // namespace app
