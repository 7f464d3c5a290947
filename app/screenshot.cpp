// The script runner's screenshot: draw offscreen, then write a PNG.
#include "app/screenshot.h"

#include "app/render_offscreen.h"

namespace app {

bool take_screenshot(OffscreenRenderer& renderer, engine::Engine& engine, const std::string& file,
                     std::string& message) {
    engine::RgbaImage image;
    if (!renderer.draw(engine, image, message))
        return false;
    return engine::write_png(file, image, message);
}

} // namespace app
