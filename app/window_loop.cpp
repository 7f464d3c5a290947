// The windowed loop: measured frame steps (capped, so a stall does not fling the physics), SDL
// events mapped to the engine's keys and to the UI under the pointer, then the frame and its
// drawing. Nothing here allocates in a frame without events.
#include "app/window_loop.h"

#include "app/missing_scene.h"

#include <SDL.h>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "engine/ads/ad_sdk.h"
#include "engine/input/keys.h"
#include "engine/render/gl_context.h"
#include "engine/render/renderer.h"
#include "engine/render/shader_program.h"
#include "engine/render/ui_pointer.h"
#include "engine/ui/input_field.h"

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

// The engine's pointer buttons: 0 left (and touch), 1 right, 2 middle.
int pointer_button(uint8_t sdl_button) {
    switch (sdl_button) {
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    default:
        return 0;
    }
}

// UI pointer ids: the mouse is 0, each finger its own.
constexpr int kMousePointer = 0;
int finger_pointer(SDL_FingerID id) {
    return 1 + int(uint64_t(id) & 0x3FFFFFFF);
}

class WindowLoop {
public:
    WindowLoop(engine::Engine& engine, engine::GlContext& context, engine::Renderer& renderer)
        : engine_(engine), context_(context), renderer_(renderer) {}
    // One frame: events, the engine's frame, drawing. False once the window is closed.
    bool step();
    void run();

private:
    void handle(const SDL_Event& ev);
    void handle_key(const SDL_KeyboardEvent& key);
    void handle_typing(const SDL_KeyboardEvent& key, engine::InputField& field);
    void pointer(int id, int button, bool down, engine::Vec2 position);
    void sync_text_input();
    engine::ScreenSize screen() const;
    // Window coordinates (y down, in window units) to drawable pixels (y up).
    engine::Vec2 from_window(int x, int y) const;

    engine::Engine& engine_;
    engine::GlContext& context_;
    engine::Renderer& renderer_;
    engine::UiPointer ui_;
    bool running_ = true;
    bool text_input_ = false;
    uint64_t last_ = SDL_GetPerformanceCounter();
    double frequency_ = double(SDL_GetPerformanceFrequency());
};

engine::ScreenSize WindowLoop::screen() const {
    int w = 0, h = 0;
    context_.drawable_size(w, h);
    return engine::ScreenSize{float(std::max(w, 1)), float(std::max(h, 1))};
}

engine::Vec2 WindowLoop::from_window(int x, int y) const {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(context_.window(), &ww, &wh);
    engine::ScreenSize s = screen();
    return {float(x) * s.width / float(std::max(ww, 1)),
            float(wh - y) * s.height / float(std::max(wh, 1))};
}

void WindowLoop::pointer(int id, int button, bool down, engine::Vec2 position) {
    // A shown ad takes the presses; releases still go, so that nothing stays held under it.
    if (!down || !engine_.ads().overlay_showing())
        engine_.input().queue_pointer_button(button, down, position);
    if (down)
        ui_.down(engine_, id, position, screen());
    else
        ui_.up(engine_, id, position, screen());
}

void WindowLoop::handle_typing(const SDL_KeyboardEvent& key, engine::InputField& field) {
    switch (key.keysym.sym) {
    case SDLK_BACKSPACE:
        field.erase_last();
        break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_ESCAPE:
        ui_.clear_focus();
        break;
    default:
        break;
    }
}

void WindowLoop::handle_key(const SDL_KeyboardEvent& key) {
    engine::InputField* field = ui_.focused_field();
    if (field != nullptr && key.type == SDL_KEYDOWN) {
        handle_typing(key, *field); // typing is for the field, not the game
        return;
    }
    // Releases always reach the game, so a key held when a field took the focus comes up.
    if (key.repeat == 0)
        if (auto k = map_key(key.keysym.sym))
            engine_.input().queue_key(*k, key.type == SDL_KEYDOWN);
}

void WindowLoop::handle(const SDL_Event& ev) {
    switch (ev.type) {
    case SDL_QUIT:
        running_ = false;
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        handle_key(ev.key);
        break;
    case SDL_TEXTINPUT:
        if (engine::InputField* field = ui_.focused_field())
            field->append(ev.text.text);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Touches arrive as finger events too; their mouse copies would press twice.
        if (ev.button.which != SDL_TOUCH_MOUSEID)
            pointer(kMousePointer, pointer_button(ev.button.button), ev.type == SDL_MOUSEBUTTONDOWN,
                    from_window(ev.button.x, ev.button.y));
        break;
    case SDL_MOUSEMOTION:
        if (ev.motion.which != SDL_TOUCH_MOUSEID) {
            engine::Vec2 p = from_window(ev.motion.x, ev.motion.y);
            engine_.input().queue_pointer_move(p);
            ui_.move(engine_, p, screen());
        }
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP: {
        engine::ScreenSize s = screen();
        engine::Vec2 p{ev.tfinger.x * s.width, (1.0f - ev.tfinger.y) * s.height};
        pointer(finger_pointer(ev.tfinger.fingerId), 0, ev.type == SDL_FINGERDOWN, p);
        break;
    }
    case SDL_WINDOWEVENT:
        if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            engine_.input().reset();
            ui_.release_all(engine_);
        }
        break;
    default:
        break;
    }
}

// The on-screen keyboard and text events run only while a field has the focus.
void WindowLoop::sync_text_input() {
    bool wanted = ui_.focused_field() != nullptr;
    if (wanted == text_input_)
        return;
    text_input_ = wanted;
    if (wanted)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

constexpr double kFrameTime = 1.0 / 60.0;

// What a running window owns, in the order it is made.
struct OpenWindow {
    std::unique_ptr<engine::GlContext> context;
    std::unique_ptr<engine::Renderer> renderer;
    std::unique_ptr<WindowLoop> loop;
    ~OpenWindow() {
        loop.reset();
        renderer.reset(); // GL objects go before their context
    }
};

bool WindowLoop::step() {
    SDL_Event ev;
    while (SDL_PollEvent(&ev))
        handle(ev);
    sync_text_input();
    uint64_t now = SDL_GetPerformanceCounter();
    double dt = double(now - last_) / frequency_;
    last_ = now;
    engine_.set_delta_time(float(std::clamp(dt, 0.001, 0.1)));
    engine_.frame();
    show_missing_scene_notice(engine_);
    engine::ScreenSize s = screen();
    renderer_.draw(engine_.scene(), int(s.width), int(s.height), ui_.highlight());
    context_.swap();
    return running_;
}

void WindowLoop::run() {
    while (step()) {
        // At most 60 frames a second, vsync or not: the game's easing moves a fixed fraction a
        // frame, tuned for a phone's 60, so a fast display would halve every pop and window.
        double spent = double(SDL_GetPerformanceCounter() - last_) / frequency_;
        if (spent < kFrameTime)
            SDL_Delay(uint32_t((kFrameTime - spent) * 1000.0));
    }
}

} // namespace

int run_window(engine::Engine& engine, const FrameDriver& drive) {
    std::string error;
    auto window = std::make_shared<OpenWindow>();
    window->context = engine::GlContext::create_window("Voxel Hammer", 1280, 720, error);
    if (!window->context) {
        std::fprintf(stderr, "voxelhammer: %s\n", error.c_str());
        return 1;
    }
    window->context->set_vsync(true);
    try {
        window->renderer = std::make_unique<engine::Renderer>(engine::GlContext::proc_loader(),
                                                              window->context->is_es(),
                                                              engine.assets_dir(), engine.log());
    } catch (const engine::RenderError& e) {
        std::fprintf(stderr, "voxelhammer: cannot draw: %s\n", e.what());
        return 1;
    }
    window->loop = std::make_unique<WindowLoop>(engine, *window->context, *window->renderer);
    SDL_StopTextInput(); // SDL starts with text input on
    if (drive)
        drive([window] { return window->loop->step(); }); // the driver may keep the window
    else
        window->loop->run();
    return 0;
}

} // namespace app
