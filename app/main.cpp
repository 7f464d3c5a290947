// voxelhammer: the game in a window, or a scripted headless run.
#include <SDL_main.h> // on phones SDL's activity calls main under another name
#if defined(__ANDROID__)
#include <SDL_system.h>
#endif
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/asset_unpack.h"
#include "app/game_session.h"
#include "app/options.h"
#include "app/render_offscreen.h"
#include "app/script.h"
#include "app/script_runner.h"
#include "app/window_loop.h"

namespace {

#if defined(__ANDROID__)
// The assets are inside the app package, where only SDL reads: out into the app's own storage
// first (once per version of the asset list), unless a folder was given.
bool unpack_phone_assets(app::Options& options) {
    if (!options.assets_dir.empty())
        return true;
    const char* storage = SDL_AndroidGetInternalStoragePath();
    std::string error = storage == nullptr ? SDL_GetError() : "";
    const std::filesystem::path folder = std::filesystem::path(storage ? storage : "") / "assets";
    if (storage == nullptr || !app::unpack_assets("assets/", folder, error)) {
        std::cerr << "voxelhammer: cannot unpack the assets: " << error << "\n";
        return false;
    }
    options.assets_dir = folder;
    return true;
}
#endif

int run_headless(const app::Options& options) {
    std::ifstream in(options.script, std::ios::binary);
    if (!in) {
        std::cerr << "cannot read script " << options.script << "\n";
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::vector<app::ScriptCommand> commands;
    try {
        commands = app::parse_script(text.str());
    } catch (const app::ScriptError& e) {
        std::cerr << options.script.string() << ":" << e.line << ": " << e.what() << "\n";
        return 2;
    }
    auto engine = app::make_game_engine(options);
    engine->open_scene(options.start_scene);
    app::OffscreenRenderer renderer;
    app::ScriptRunner runner(*engine, std::cout, &renderer);
    int failures = runner.run(commands);
    if (options.dump_store)
        std::cout << app::dump_store(*engine) << std::endl;
    return failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    app::Options options;
    try {
        options = app::parse_options(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        std::cerr << "voxelhammer: " << e.what() << "\n"
                  << "(voxelhammer --help lists the options)\n";
        return 2;
    }
    if (options.help) {
        std::cout << app::usage();
        return 0;
    }
    try {
        if (options.headless)
            return run_headless(options);
        app::WindowOptions window;
        window.width = options.width;
        window.height = options.height;
        window.fullscreen = options.fullscreen;
        window.vsync = options.vsync;
        window.fps = options.fps;
#if defined(__ANDROID__)
        if (!unpack_phone_assets(options))
            return 1;
#endif
        // The window first: without a display the game says so before it starts anything.
        auto context = app::open_window(window);
        if (!context)
            return 1;
        auto engine = app::make_game_engine(options);
        engine->open_scene(options.start_scene);
        return app::run_window(*engine, std::move(context), window);
    } catch (const std::exception& e) {
        std::cerr << "voxelhammer: " << e.what() << "\n";
        return 1;
    }
}
