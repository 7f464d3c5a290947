// The game in a browser page: the same engine, game and window loop as on the desktop, with the
// browser's main loop driving the frames, the player's data in IndexedDB, and the score server
// reached by the page's fetch. There is no embedded server in a page: the endpoint is the page's
// own origin unless the address says otherwise (?server=URL, or ?server= for none).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "app/missing_scene.h"
#include "app/web_page_state.h"
#include "app/window_loop.h"
#include "engine/platform/pixel_budget.h"
#include "engine/platform/web_storage.h"
#include "engine/platform/web_text_entry.h"
#include "engine/runtime/engine.h"
#include "game/game_classes.h"
#include "game/online/score_endpoint.h"
#include "game/shell/player_settings.h"
#include "game/shell/progress.h"

namespace {

// The score endpoint the page was asked for, or its own origin's; empty for none. A malloc'd
// string (app/web_library.js).
extern "C" char* vh_page_score_endpoint();

// The page's drawing budget in pixels when its address asks for one (?pixels=N), else 0.
extern "C" double vh_page_pixel_budget();
// The shadow map's size the address asks for (?shadows=N, 0 for none), else -1.
extern "C" int vh_page_shadow_map();
extern "C" double vh_page_shadow_reach();
// Tells the page whether the scene is played (a level or the arena), for its full-screen button.
extern "C" void vh_page_playing(int playing);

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
    engine::Engine* game = nullptr;
    engine::WebStorage* storage = nullptr;
    engine::Renderer* renderer = nullptr;
    engine::PixelBudget pixels{};
    double last_ms = 0;
    bool drawn = false;
    int scene = -1;
};

constexpr double kFrameMs = 1000.0 / 60.0;
constexpr double kEarlyMs = 2.0; // refresh timestamps jitter; a 60 Hz screen must not skip

// The canvas's drawing buffer follows its CSS size within the pixel budget; the browser scales
// the drawing up to the page.
void fit_canvas(engine::PixelBudget& pixels) {
    double css_w = 0, css_h = 0;
    if (emscripten_get_element_css_size("#canvas", &css_w, &css_h) != EMSCRIPTEN_RESULT_SUCCESS)
        return;
    const engine::DrawableSize want =
        pixels.drawable(css_w, css_h, emscripten_get_device_pixel_ratio());
    int w = 0, h = 0;
    emscripten_get_canvas_element_size("#canvas", &w, &h);
    if (w != want.width || h != want.height)
        emscripten_set_canvas_element_size("#canvas", want.width, want.height);
}

bool played(int scene) {
    using namespace game::progress;
    return (scene >= kFirstLevel && scene <= kLastLevel) || scene == kArenaScene;
}

void tick(void* arg) {
    auto* w = static_cast<WebFrames*>(arg);
    double now = emscripten_get_now();
    if (now - w->last_ms < kFrameMs - kEarlyMs)
        return;
    if (w->drawn)
        w->pixels.record_frame(now - w->last_ms);
    if (!w->pixels.shadows() && w->renderer->shadows().enabled) {
        engine::ShadowOptions off = w->renderer->shadows();
        off.enabled = false;
        w->renderer->set_shadows(off);
        EM_ASM({ Module.vhShadows = false; });
    }
    w->last_ms = now;
    fit_canvas(w->pixels);
    bool running = w->frame();
    // Frames, and the main thread's share of them (the game and the GL calls it makes; the
    // browser's GPU side draws after), for the benchmark.
    EM_ASM(
        {
            Module.vhFrames = (Module.vhFrames || 0) + 1;
            Module.vhWorkMs = (Module.vhWorkMs || 0) + $0;
        },
        emscripten_get_now() - now);
    if (int scene = w->game->scene().build_index(); scene != w->scene) {
        w->scene = scene;
        vh_page_playing(played(scene) ? 1 : 0);
    }
    w->storage->after_frame();
    if (!w->drawn) {
        w->drawn = true; // the page's start-up time, for people and the browser test
        EM_ASM({ Module.vhFirstFrameMs = performance.now(); });
    }
    if (!running)
        emscripten_cancel_main_loop();
}

} // namespace

// The page's test hook (Module.vhUi): the scene's buttons and text as laid out on the canvas.
extern "C" EMSCRIPTEN_KEEPALIVE char* vh_page_ui(engine::Engine* game) {
    int w = 0, h = 0;
    double css_w = 0, css_h = 0;
    emscripten_get_canvas_element_size("#canvas", &w, &h);
    emscripten_get_element_css_size("#canvas", &css_w, &css_h);
    const float density = css_w > 0 && w > 0 ? float(w / css_w) : 1.0f;
    const std::string state = app::page_ui_state(
        game->scene(), engine::ScreenSize{float(std::max(w, 1)), float(std::max(h, 1)), density});
    char* out = static_cast<char*>(std::malloc(state.size() + 1));
    std::copy(state.begin(), state.end(), out);
    out[state.size()] = '\0';
    return out;
}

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
    EM_ASM(
        {
            Module.vhUi = function() {
                var p = Module._vh_page_ui($0);
                var s = UTF8ToString(p);
                Module._free(p);
                return JSON.parse(s);
            };
        },
        game);
    const std::string endpoint = game->config(game::online::kServerUrlSetting);
    std::printf("voxelhammer: score server %s\n", endpoint.empty() ? "none" : endpoint.c_str());
    if (endpoint.empty()) // every request fails at once: the page says why the board stays empty
        EM_ASM({ Module.setNote("Playing offline: no score server"); });
    // The page's canvas; the page's own main loop paces the frames (WebFrames above).
    app::WindowOptions window;
    window.text_entry = std::make_shared<engine::WebTextEntry>();
    if (int map = vh_page_shadow_map(); map == 0)
        window.shadows.enabled = false;
    else if (map > 0)
        window.shadows.map_size = map;
    if (double reach = vh_page_shadow_reach(); reach > 0)
        window.shadows.distance = float(reach);
    auto context = app::open_window(window);
    if (!context)
        return 1;
    // main returns at once; the page keeps running the loop, which owns the window.
    return app::run_window(
        *game, std::move(context), window,
        [game, storage](std::function<bool()> frame, engine::Renderer& renderer) {
            auto* frames = new WebFrames{std::move(frame), game, storage, &renderer};
            if (double budget = vh_page_pixel_budget(); budget > 0)
                frames->pixels.set_budget(budget);
            emscripten_set_main_loop_arg(&tick, frames, 0, 0);
        });
}
