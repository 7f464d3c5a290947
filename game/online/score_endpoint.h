// Where the score server is: the "server_url" setting, already resolved to a URL by the game's
// start-up (the embedded server's own URL by default).
#pragma once

#include <string>

namespace engine {
class Engine;
}

namespace game::online {

inline constexpr const char* kServerUrlSetting = "server_url";
// The setting's default: the game runs the score server itself.
inline constexpr const char* kEmbeddedServer = "embedded";

std::string score_endpoint(const engine::Engine& engine);

} // namespace game::online
