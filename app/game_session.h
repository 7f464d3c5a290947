// What both ways of running share: the engine with the game's classes, settings from the
// options, and the first scene.
#pragma once

#include <memory>

#include "app/options.h"
#include "engine/core/engine.h"

namespace app {

std::unique_ptr<engine::Engine> make_game_engine(const Options& options);
// The stored settings as one JSON object: key -> {"type": "int"|"text", "value": ...}.
std::string dump_store(engine::Engine& engine);

} // namespace app
