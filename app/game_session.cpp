#include "app/game_session.h"

#include <random>

#include "engine/store/settings_store.h"
#include "game/game_classes.h"

namespace app {

std::unique_ptr<engine::Engine> make_game_engine(const Options& options) {
    engine::EngineOptions eo;
    eo.assets_dir = options.assets_dir;
    eo.settings_file = options.data_dir / "settings.db";
    eo.seed = options.seed ? *options.seed : std::random_device{}();
    eo.config = options.config;
    eo.config["data_dir"] = options.data_dir.string();
    auto e = std::make_unique<engine::Engine>(std::move(eo));
    game::register_game_classes(e->classes());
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
    return out.dump();
}

} // namespace app
