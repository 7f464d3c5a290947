// Screenshots of headless runs: the scene drawn offscreen and written as PNG.
#pragma once

#include <string>

namespace engine {
class Engine;
}

namespace app {

class Renderer;

// False, with the reason in `message`, when nothing could be drawn.
bool take_screenshot(Renderer& renderer, engine::Engine& engine, const std::string& file,
                     std::string& message);

} // namespace app
