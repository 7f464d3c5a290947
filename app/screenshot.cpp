// The script runner's screenshot: draw offscreen, then write a PNG.
#include "app/screenshot.h"

#include "app/render_offscreen.h"

namespace app {

// Draws the scene into a temporary image and writes it as PNG, both steps reporting through the
// same message, and parses the size text that scripts give for it.
bool take_screenshot(OffscreenRenderer& renderer, engine::Engine& engine, const std::string& file,
                     std::string& message, int width, int height) {
    engine::RgbaImage image;
    if (!renderer.draw(engine, image, message, width, height))
        return false;
    return engine::write_png(file, image, message);
}

std::optional<std::pair<int, int>> parse_screenshot_size(const std::string& text) {
    const size_t x = text.find('x');
    if (x == std::string::npos)
        return std::nullopt;
    auto side = [](const std::string& s) -> std::optional<int> {
        // Four digits at most keep std::stoi within range, and digits only rule out signs and
        // blanks. A second "x", as in "80x60x2", lands in the height and fails here.
        if (s.empty() || s.size() > 4 || s.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
        int v = std::stoi(s);
        return v >= 16 && v <= 4096 ? std::optional<int>(v) : std::nullopt;
    };
    auto w = side(text.substr(0, x));
    auto h = side(text.substr(x + 1));
    if (!w || !h)
        return std::nullopt;
    return std::pair<int, int>{*w, *h};
}

} // namespace app
