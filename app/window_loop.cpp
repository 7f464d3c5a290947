// The windowed loop: paced frames with measured steps (capped, so a stall does not fling the
// physics), SDL events mapped to the engine's keys, the gamepads and the UI under the pointer,
// then the frame and its drawing, unless it would look like the frame on screen; nothing at all
// while the window is out of sight.
#include "app/window_loop.h"

#include <SDL.h>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/debug_overlay.h"
#include "app/frame_pacer.h"
#include "app/frame_signature.h"
#include "app/frame_stats.h"
#include "app/gamepads.h"
#include "app/missing_scene.h"
#include "app/window_activity.h"

#include "engine/ads/ad_sdk.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/log.h"
#include "engine/input/keys.h"
#include "engine/math/number_text.h"
#include "engine/render/gl_context.h"
#include "engine/render/renderer.h"
#include "engine/render/shader_program.h"
#include "engine/ui/input_field.h"
#include "engine/ui/ui_draw_order.h"
#include "engine/ui/ui_pointer.h"
#include "game/shell/player_settings.h"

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

// What the platform says about the window and the app, as the activity tracker's events.
std::optional<ActivityEvent> activity_event(const SDL_Event& ev) {
    switch (ev.type) {
    case SDL_APP_WILLENTERBACKGROUND:
        return ActivityEvent::WillEnterBackground;
    case SDL_APP_DIDENTERBACKGROUND:
        return ActivityEvent::DidEnterBackground;
    case SDL_APP_WILLENTERFOREGROUND:
        return ActivityEvent::WillEnterForeground;
    case SDL_APP_DIDENTERFOREGROUND:
        return ActivityEvent::DidEnterForeground;
    case SDL_WINDOWEVENT:
        switch (ev.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
            return ActivityEvent::Minimised;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            return ActivityEvent::Restored;
        case SDL_WINDOWEVENT_HIDDEN:
            return ActivityEvent::Hidden;
        case SDL_WINDOWEVENT_SHOWN:
            return ActivityEvent::Shown;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            return ActivityEvent::OnScreen;
        default:
            return std::nullopt;
        }
    default:
        return std::nullopt;
    }
}

// How often the overlay's figures change: fast enough to follow, slow enough to read.
constexpr double kOverlayRefresh = 0.25; // seconds
// A frame that looks like the last is not drawn, but the screen is drawn at least this often
// anyway: whatever the fingerprint might miss shows within a second.
constexpr double kRedrawAtLeastEvery = 1.0; // seconds

class WindowLoop {
public:
    WindowLoop(engine::Engine& engine, engine::GlContext& context, engine::Renderer& renderer,
               int fps, bool fullscreen, std::shared_ptr<engine::TextEntryHost> text_entry)
        : engine_(engine), context_(context), renderer_(renderer),
          text_entry_(std::move(text_entry)), pacer_(clock_, fps), fullscreen_(fullscreen) {}
    void run();
    // One frame's events and, while the window is in sight, its engine frame and drawing; false
    // once the game should stop. For a driver that paces the frames itself.
    bool step();

private:
    void handle(const SDL_Event& ev);
    void handle_key(const SDL_KeyboardEvent& key);
    void handle_typing(const SDL_KeyboardEvent& key, engine::InputField& field);
    void handle_activity(ActivityEvent event);
    void pointer(int id, int button, bool down, engine::Vec2 position);
    // Whether pointer `id` going down or up changes the engine's button 0.
    bool primary_changes(int id, bool down);
    // Forgets every held pointer, as the engine's input does on reset().
    void release_pointers();
    void sync_text_input();
    void sync_text_entry();
    // The player's full-screen and frame-cap choices, from the game settings, applied when
    // they change (the settings screen sets them).
    void follow_player_settings();
    // Sleeps in the event queue until the window or the app comes back (or the game quits).
    void wait_while_inactive();
    // Events, then the engine's frame and drawing unless the window is out of sight.
    void frame(double step);
    void run_frame(double step);
    // False when this frame would look like the one on screen.
    bool needs_drawing(double now);
    void toggle_overlay();
    void draw_overlay(double now);
    engine::ScreenSize screen() const;
    // Window coordinates (y down, in window units) to drawable pixels (y up).
    engine::Vec2 from_window(int x, int y) const;

    engine::Engine& engine_;
    engine::GlContext& context_;
    engine::Renderer& renderer_;
    std::shared_ptr<engine::TextEntryHost> text_entry_;
    engine::UiPointer ui_;
    Gamepads pads_;
    WindowActivity activity_;
    SteadyPacerClock clock_;
    FramePacer pacer_;
    FrameStats frame_times_, work_times_;
    std::unique_ptr<DebugOverlay> overlay_;
    bool overlay_shown_ = false;
    RedrawFilter redraw_;
    double drawn_at_ = -1e9;
    bool must_draw_ = true; // the window was exposed, resized or came back
    std::string overlay_text_;
    double overlay_updated_ = -1.0;
    std::vector<int> primary_holders_; // pointers holding the engine's button 0
    bool running_ = true;
    bool text_input_ = false;
    bool fullscreen_;
};
engine::ScreenSize WindowLoop::screen() const {
    int w = 0, h = 0, ww = 0, wh = 0;
    context_.drawable_size(w, h);
    // The window's size is in the system's points (a page's CSS pixels), its drawable in pixels.
    SDL_GetWindowSize(context_.window(), &ww, &wh);
    const float density = ww > 0 && w > 0 ? float(w) / float(ww) : 1.0f;
    return engine::ScreenSize{float(std::max(w, 1)), float(std::max(h, 1)), density};
}

engine::Vec2 WindowLoop::from_window(int x, int y) const {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(context_.window(), &ww, &wh);
    engine::ScreenSize s = screen();
    return {float(x) * s.width / float(std::max(ww, 1)),
            float(wh - y) * s.height / float(std::max(wh, 1))};
}

bool WindowLoop::primary_changes(int id, bool down) {
    auto it = std::find(primary_holders_.begin(), primary_holders_.end(), id);
    if (down == (it != primary_holders_.end()))
        return false; // a repeat of what is known
    if (down)
        primary_holders_.push_back(id);
    else
        primary_holders_.erase(it);
    return primary_holders_.size() == (down ? 1u : 0u);
}

void WindowLoop::pointer(int id, int button, bool down, engine::Vec2 position) {
    // Fingers and the mouse's left button are all the engine's pointer button 0: it is held
    // while any of them is, so lifting one of two fingers does not let go of it.
    const bool changes = button != 0 || primary_changes(id, down);
    // A shown ad takes the presses; releases still go, so that nothing stays held under it.
    if (changes && (!down || !engine_.ads().overlay_showing()))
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
        field.press_return(); // a form's field confirms it, as its button does
        ui_.clear_focus();
        break;
    case SDLK_ESCAPE:
        ui_.clear_focus();
        break;
    default:
        break;
    }
}

void WindowLoop::handle_key(const SDL_KeyboardEvent& key) {
    if (key.keysym.sym == SDLK_F3) { // the developer's overlay, never the game's
        if (key.type == SDL_KEYDOWN && key.repeat == 0)
            toggle_overlay();
        return;
    }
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

void WindowLoop::release_pointers() {
    engine_.input().reset();
    pads_.forget_held();
    ui_.release_all(engine_);
    primary_holders_.clear();
}

void WindowLoop::handle_activity(ActivityEvent event) {
    if (!activity_.apply(event))
        return;
    const bool active = activity_.active();
    // The settings store commits each write as it is made, so there is nothing to save here:
    // a game killed in the background loses nothing.
    engine_.audio().set_paused(!active);
    if (!active)
        release_pointers(); // keys and fingers lifted out of sight never say so
    pacer_.restart();       // the time away is no frame step
    must_draw_ = true;
}

void WindowLoop::handle(const SDL_Event& ev) {
    if (auto event = activity_event(ev))
        handle_activity(*event);
    pads_.handle(ev);
    switch (ev.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
        running_ = false;
        break;
    case SDL_APP_LOWMEMORY:
        engine_.log().warning("the system is low on memory");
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
        if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            release_pointers();
        if (ev.window.event == SDL_WINDOWEVENT_EXPOSED ||
            ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            must_draw_ = true;
        break;
    default:
        break;
    }
}

// The platform's input follows the shown fields and the focus; Enter there ends the typing.
void WindowLoop::sync_text_entry() {
    const engine::ScreenSize s = screen();
    std::vector<engine::TextFieldView> shown;
    for_each_in_draw_order(engine_.scene(), [&](engine::Object& o) {
        const auto* f = o.get_component<engine::InputField>();
        if (f != nullptr && f->enabled && !f->destroying())
            shown.push_back(
                {engine::widget_rect(*f, s), f->text, f->character_limit, f->content_type});
    });
    engine::InputField* focused = ui_.focused_field();
    const engine::ScreenRect rect =
        focused != nullptr ? engine::widget_rect(*focused, s) : engine::ScreenRect{};
    const engine::TypingEnd end = text_entry_->sync(shown, focused, rect, s);
    if (end == engine::TypingEnd::Return && focused != nullptr)
        focused->press_return(); // a form's field confirms it, as the key does
    if (end != engine::TypingEnd::None)
        ui_.clear_focus();
}

// The on-screen keyboard and text events run only while a field has the focus.
void WindowLoop::sync_text_input() {
    if (text_entry_)
        sync_text_entry();
    bool wanted = ui_.focused_field() != nullptr;
    if (wanted == text_input_)
        return;
    text_input_ = wanted;
    if (wanted)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

void WindowLoop::follow_player_settings() {
    const std::string fullscreen = engine_.config(game::kFullscreenSetting);
    if (!fullscreen.empty() && (fullscreen == "1") != fullscreen_) {
        fullscreen_ = fullscreen == "1";
        // The desktop's own resolution: no mode change, so leaving it is instant.
        SDL_SetWindowFullscreen(context_.window(), fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        must_draw_ = true;
    }
    // A loop paced by its driver (the browser's) keeps the driver's pace.
    if (pacer_.fps() <= 0.0)
        return;
    if (auto cap = engine::parse_int32(engine_.config(game::kFrameCapSetting));
        cap && *cap >= 10 && *cap <= 1000 && double(*cap) != pacer_.fps())
        pacer_.set_fps(*cap);
}

void WindowLoop::toggle_overlay() {
    overlay_shown_ = !overlay_shown_;
    overlay_updated_ = -1.0;
    if (!overlay_shown_ || overlay_)
        return;
    try {
        overlay_ = std::make_unique<DebugOverlay>(engine::GlContext::proc_loader(),
                                                  context_.is_es(), renderer_.font());
    } catch (const engine::RenderError& e) {
        engine_.log().error(std::string("the F3 overlay cannot draw: ") + e.what());
        overlay_shown_ = false;
    }
}

void WindowLoop::draw_overlay(double now) {
    if (now - overlay_updated_ >= kOverlayRefresh) {
        overlay_updated_ = now;
        OverlayFigures f;
        f.frame_ms_average = frame_times_.average(now) * 1000.0;
        f.frame_ms_worst = frame_times_.worst(now) * 1000.0;
        f.frames = frame_times_.count(now);
        f.work_ms_average = work_times_.average(now) * 1000.0;
        f.draw_calls = renderer_.stats().draw_calls;
        count_bodies(engine_.scene(), f.bodies, f.controllers);
        overlay_text_ = overlay_text(f);
    }
    engine::ScreenSize s = screen();
    overlay_->draw(overlay_text_, int(s.width), int(s.height));
}

void WindowLoop::wait_while_inactive() {
    SDL_Event ev;
    while (running_ && !activity_.active())
        if (SDL_WaitEvent(&ev) != 0)
            handle(ev);
}

bool WindowLoop::needs_drawing(double now) {
    const bool forced = must_draw_ || overlay_shown_ || now - drawn_at_ >= kRedrawAtLeastEvery;
    const engine::ScreenSize s = screen();
    renderer_.set_screen_density(s.density);
    renderer_.prepare(engine_.scene(), int(s.width), int(s.height), ui_.highlight());
    if (!redraw_.should_draw(
            renderer_.placement_fingerprint(kSignatureLimit),
            [&] { return renderer_.content_fingerprint(); }, forced))
        return false;
    drawn_at_ = now;
    must_draw_ = false;
    return true;
}

void WindowLoop::run_frame(double step) {
    const double start = clock_.now();
    // The first frame, and the first after a pause, has no measured step: take a 60th.
    const double dt = step > 0.0 ? step : 1.0 / 60.0;
    engine_.set_delta_time(float(std::clamp(dt, 0.001, 0.1)));
    engine_.frame();
    show_missing_scene_notice(engine_);
    if (needs_drawing(start)) {
        renderer_.draw_prepared();
        if (overlay_shown_ && overlay_)
            draw_overlay(start);
        context_.swap();
    }
    const double end = clock_.now();
    if (step > 0.0)
        frame_times_.record(end, step);
    work_times_.record(end, end - start);
}

void WindowLoop::run() {
    while (running_ && !engine_.quit_requested()) {
        wait_while_inactive();
        if (!running_)
            break;
        // At most the pacer's frames a second, vsync or not: the game's easing moves a fixed
        // fraction a frame, tuned for a phone's 60, so a fast display would halve every pop.
        frame(pacer_.wait_for_next_frame());
    }
}

bool WindowLoop::step() {
    frame(pacer_.wait_for_next_frame()); // a pacer of 0 fps only measures
    return running_ && !engine_.quit_requested();
}

void WindowLoop::frame(double step) {
    SDL_Event ev;
    while (SDL_PollEvent(&ev))
        handle(ev);
    if (!running_ || !activity_.active())
        return;
    pads_.update(engine_.input());
    sync_text_input();
    follow_player_settings();
    run_frame(step);
}

} // namespace

std::unique_ptr<engine::GlContext> open_window(const WindowOptions& options) {
    std::string error;
    engine::WindowSettings settings;
    settings.title = "Voxel Hammer";
    settings.width = options.width;
    settings.height = options.height;
    settings.fullscreen = options.fullscreen;
    auto context = engine::GlContext::create_window(settings, error);
    if (!context) {
        std::fprintf(stderr,
                     "voxelhammer: %s\n"
                     "  (to run without a window: voxelhammer --headless --script FILE)\n",
                     error.c_str());
        return nullptr;
    }
    const engine::Vsync vsync = context->set_vsync(options.vsync);
    if (options.vsync && vsync == engine::Vsync::Off)
        std::fprintf(stderr, "voxelhammer: no vsync here; frames are capped at %d a second\n",
                     options.fps);
    return context;
}

// What a running window owns, in the order it is made and the reverse order it goes.
struct OpenWindow {
    std::unique_ptr<engine::GlContext> context;
    std::unique_ptr<engine::Renderer> renderer;
    std::unique_ptr<WindowLoop> loop; // its overlay's GL objects go before the renderer's
    ~OpenWindow() {
        loop.reset();
        renderer.reset(); // GL objects go before their context
    }
};

int run_window(engine::Engine& engine, std::unique_ptr<engine::GlContext> context,
               const WindowOptions& options, const FrameDriver& drive) {
    auto window = std::make_shared<OpenWindow>();
    window->context = std::move(context);
    try {
        window->renderer = std::make_unique<engine::Renderer>(engine::GlContext::proc_loader(),
                                                              window->context->is_es(),
                                                              engine.assets_dir(), engine.log());
    } catch (const engine::RenderError& e) {
        std::fprintf(stderr, "voxelhammer: cannot draw: %s\n", e.what());
        return 1;
    }
    window->renderer->set_shadows(options.shadows);
    // A driver paces the frames itself; the pacer then only measures them.
    window->loop = std::make_unique<WindowLoop>(engine, *window->context, *window->renderer,
                                                drive ? 0 : options.fps, options.fullscreen,
                                                options.text_entry);
    SDL_StopTextInput(); // SDL starts with text input on
    if (drive)
        drive([window] { return window->loop->step(); }, *window->renderer); // it may keep it
    else
        window->loop->run();
    return 0;
}

} // namespace app
