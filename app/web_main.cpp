// The game in a browser page: the same engine, game and window loop as on the desktop, with the
// browser's main loop driving the frames, the player's data in IndexedDB, and the score server
// reached by the page's fetch. There is no embedded server in a page: the endpoint is the page's
// own origin unless the address says otherwise (?server=URL, or ?server= for none).
#include <cstdio>
#include <cstdlib>
#include <emscripten.h>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "app/missing_scene.h"
#include "app/window_loop.h"
#include "engine/platform/web_storage.h"
#include "engine/runtime/engine.h"
#include "game/game_classes.h"
#include "game/online/score_endpoint.h"
#include "game/shell/player_settings.h"

namespace {

// The score endpoint the page was asked for, or its own origin's; empty for none. A malloc'd
// string (app/web_library.js).
extern "C" char* vh_page_score_endpoint();

std::string score_endpoint() {
    char* url = vh_page_score_endpoint();
    std::string out(url);
    std::free(url);
    return out;
}

// The browser calls tick once per display refresh; the game runs at most 60 frames a second
// (as on the desktop), so a 120 Hz screen skips every other call.
struct WebFrames {
    std::function<bool()> frame;
    engine::WebStorage* storage = nullptr;
    double last_ms = 0;
    bool drawn = false;
};

constexpr double kFrameMs = 1000.0 / 60.0;
constexpr double kEarlyMs = 2.0; // refresh timestamps jitter; a 60 Hz screen must not skip

void tick(void* arg) {
    auto* w = static_cast<WebFrames*>(arg);
    double now = emscripten_get_now();
    if (now - w->last_ms < kFrameMs - kEarlyMs)
        return;
    w->last_ms = now;
    bool running = w->frame();
    w->storage->after_frame();
    if (!w->drawn) {
        w->drawn = true; // the page's start-up time, for people and the browser test
        EM_ASM({ Module.vhFirstFrameMs = performance.now(); });
    }
    if (!running)
        emscripten_cancel_main_loop();
}

} // namespace

int main() {
    engine::EngineOptions eo;
    eo.assets_dir = "/assets";
    eo.settings_file = std::string(engine::kWebDataDir) + "/settings.db";
    eo.seed = std::random_device{}();
    eo.config[game::online::kServerUrlSetting] = score_endpoint();
    eo.config["data_dir"] = engine::kWebDataDir;
    // The page owns the canvas's size: the settings screen offers no full screen here.
    eo.config["platform"] = "web";
    eo.audio_device = true;
    eo.browser = true;
    eo.ads_wait_for_close = true;
    // Lives as long as the page: the browser's main loop never returns to here.
    auto* game = new engine::Engine(std::move(eo));
    game::register_game_classes(game->classes());
    app::register_app_classes(game->classes());
    game::apply_stored_player_settings(*game);
    game->open_scene(0);
    auto* storage = new engine::WebStorage(game->store());
    const std::string endpoint = game->config(game::online::kServerUrlSetting);
    std::printf("voxelhammer: score server %s\n", endpoint.empty() ? "none" : endpoint.c_str());
    if (endpoint.empty()) // every request fails at once: the page says why the board stays empty
        EM_ASM({ Module.setNote("Playing offline: no score server"); });
    // The page's canvas; the page's own main loop paces the frames (WebFrames above).
    app::WindowOptions window;
    auto context = app::open_window(window);
    if (!context)
        return 1;
    // main returns at once; the page keeps running the loop, which owns the window.
    return app::run_window(*game, std::move(context), window,
                           [storage](std::function<bool()> frame) {
                               auto* frames = new WebFrames{std::move(frame), storage, 0, false};
                               emscripten_set_main_loop_arg(&tick, frames, 0, 0);
                           });
}
