// Screenshots of headless runs: the current scene drawn offscreen and written as PNG.
#pragma once

#include <string>

namespace engine {
class Engine;
}

namespace app {

class OffscreenRenderer;

// False, with the reason in `message`, when nothing could be drawn or written.
bool take_screenshot(OffscreenRenderer& renderer, engine::Engine& engine, const std::string& file,
                     std::string& message);

} // namespace app
