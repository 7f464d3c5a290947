#include "game/online/score_endpoint.h"

#include "engine/runtime/engine.h"

namespace game::online {

std::string score_endpoint(const engine::Engine& engine) {
    return engine.config(kServerUrlSetting);
}

} // namespace game::online
