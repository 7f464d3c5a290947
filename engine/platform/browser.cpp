// The browser hand-off through SDL.
#include "engine/platform/browser.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

namespace engine {

bool is_web_address(const std::string& url) {
    std::string lower = url.substr(0, 8);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    bool scheme = lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
    bool control =
        std::any_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
    return scheme && !control;
}

bool open_in_browser(const std::string& url) {
    return is_web_address(url) && SDL_OpenURL(url.c_str()) == 0;
}

} // namespace engine
