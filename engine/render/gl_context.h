// A window with an OpenGL context, made through SDL: OpenGL 3.3 core where the driver has it,
// else OpenGL ES 3.0. The offscreen kind needs no display (SDL's "offscreen" driver over EGL),
// for headless screenshots and tests.
#pragma once

#include <memory>
#include <string>

#include "engine/render/gl_api.h"

struct SDL_Window;

namespace engine {

struct WindowSettings {
    const char* title = "";
    int width = 1280, height = 720; // asked for; a smaller screen gets the largest that fits
    bool fullscreen = false;        // the desktop's own resolution, no mode change
};

// How the display's refresh paces the swaps.
enum class Vsync { Off, Adaptive, On };

class GlContext {
public:
    // nullptr, with the reason in `error`, when no context can be made. A window needs a
    // display: on a desktop without one (no DISPLAY or WAYLAND_DISPLAY, or SDL ends up on a
    // driver that shows nothing) this fails at once with the reason, rather than drawing
    // unseen on a software renderer.
    static std::unique_ptr<GlContext> create_window(const WindowSettings& settings,
                                                    std::string& error);
    // `es_only` skips desktop GL, so tests can draw on the OpenGL ES 3.0 that phones have.
    static std::unique_ptr<GlContext> create_offscreen(int width, int height, std::string& error,
                                                       bool es_only = false);
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    SDL_Window* window() const { return window_; }
    static GlProcLoader proc_loader();
    // True when the context is OpenGL ES rather than desktop GL (the shaders' header differs).
    bool is_es() const { return es_; }
    void make_current();
    // Size of the window's drawable in pixels (larger than the window on high-density screens).
    void drawable_size(int& width, int& height) const;
    // Adaptive vsync where the driver has it (a late frame shows at once rather than waiting a
    // whole refresh), else plain; what took effect.
    Vsync set_vsync(bool on);
    // The display's refresh rate in Hz, or 0 when SDL does not know it.
    int refresh_rate() const;
    void swap();

private:
    GlContext() = default;
    static std::unique_ptr<GlContext> create(const char* title, int width, int height,
                                             unsigned window_flags, bool es_only,
                                             std::string& error);
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool es_ = false;
};

} // namespace engine
