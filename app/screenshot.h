// Screenshots of headless runs: the current scene drawn offscreen and written as PNG.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace engine {
class Engine;
}

namespace app {

class OffscreenRenderer;

// False, with the reason in `message`, when nothing could be drawn or written. A width and
// height of 0 draw at the renderer's own size.
bool take_screenshot(OffscreenRenderer& renderer, engine::Engine& engine, const std::string& file,
                     std::string& message, int width = 0, int height = 0);

// "WIDTHxHEIGHT" with each side 16..4096 pixels, or nothing.
std::optional<std::pair<int, int>> parse_screenshot_size(const std::string& text);

} // namespace app
