// The windowed loop: measured frame steps (capped, so a stall does not fling the physics),
// SDL key events mapped to the engine's keys.
#include "app/window_loop.h"

#include <SDL.h>
#include <algorithm>

#include "engine/input/keys.h"

namespace app {

namespace {

std::optional<engine::Key> map_key(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z)
        return engine::Key(int(engine::Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9)
        return engine::Key(int(engine::Key::Num0) + (k - SDLK_0));
    switch (k) {
    case SDLK_SPACE:
        return engine::Key::Space;
    case SDLK_RETURN:
        return engine::Key::Return;
    case SDLK_ESCAPE:
        return engine::Key::Escape;
    case SDLK_TAB:
        return engine::Key::Tab;
    case SDLK_UP:
        return engine::Key::Up;
    case SDLK_DOWN:
        return engine::Key::Down;
    case SDLK_LEFT:
        return engine::Key::Left;
    case SDLK_RIGHT:
        return engine::Key::Right;
    case SDLK_LSHIFT:
        return engine::Key::LeftShift;
    case SDLK_RSHIFT:
        return engine::Key::RightShift;
    default:
        return std::nullopt;
    }
}

} // namespace

int run_window(engine::Engine& engine) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "cannot start the display: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("Voxel Hammer", SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, 1280, 720, SDL_WINDOW_RESIZABLE);
    if (window == nullptr) {
        std::fprintf(stderr, "cannot open a window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    uint64_t last = SDL_GetPerformanceCounter();
    bool running = true;
    while (running) {
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            if (ev.type == SDL_QUIT)
                running = false;
            if ((ev.type == SDL_KEYDOWN || ev.type == SDL_KEYUP) && ev.key.repeat == 0)
                if (auto k = map_key(ev.key.keysym.sym))
                    engine.input().queue_key(*k, ev.type == SDL_KEYDOWN);
            if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                engine.input().reset();
        }
        uint64_t now = SDL_GetPerformanceCounter();
        double dt = double(now - last) / double(SDL_GetPerformanceFrequency());
        last = now;
        engine.set_delta_time(float(std::clamp(dt, 0.001, 0.1)));
        engine.frame();
        SDL_Delay(1);
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

} // namespace app
