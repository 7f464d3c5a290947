// Until the renderer exists nothing is drawn; the runner reports that.
#include "app/screenshot.h"

namespace app {

bool take_screenshot(Renderer&, engine::Engine&, const std::string&, std::string& message) {
    message = "drawing is not available yet";
    return false;
}

} // namespace app
