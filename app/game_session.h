// What both ways of running share: the engine with the game's classes, settings from the
// options, the score endpoint (the game's own embedded score server by default), and the first
// scene.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "app/options.h"
#include "engine/runtime/engine.h"
#include "server/score_server.h"

namespace app {

// Deletes the engine first, then stops the embedded score server, if there is one: the engine's
// HTTP client closes its connections before the server waits for them.
struct SessionDeleter {
    std::unique_ptr<server::ScoreServer> embedded_server;
    void operator()(engine::Engine* engine);
};
using GameEngine = std::unique_ptr<engine::Engine, SessionDeleter>;

GameEngine make_game_engine(const Options& options);

// Resolves the "server_url" setting in `config`: unset or "embedded" starts a score server in
// this process on 127.0.0.1 with a free port and its database in `data_dir`, and the setting
// becomes its endpoint URL; any other value is the endpoint URL itself and nothing starts. If the
// embedded server cannot start, the reason goes to stderr and the game plays offline (the setting
// becomes empty, so every request fails at once).
std::unique_ptr<server::ScoreServer>
resolve_score_endpoint(std::map<std::string, std::string>& config,
                       const std::filesystem::path& data_dir);

// The stored settings as one JSON object: key -> {"type": "int"|"text", "value": ...}.
std::string dump_store(engine::Engine& engine);

} // namespace app
