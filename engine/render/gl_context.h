// A window with an OpenGL context, made through SDL: OpenGL 3.3 core where the driver has it,
// else OpenGL ES 3.0. The offscreen kind needs no display (SDL's "offscreen" driver over EGL),
// for headless screenshots and tests.
#pragma once

#include <memory>
#include <string>

#include "engine/render/gl_api.h"

struct SDL_Window;

namespace engine {

class GlContext {
public:
    // nullptr, with the reason in `error`, when no context can be made.
    static std::unique_ptr<GlContext> create_window(const char* title, int width, int height,
                                                    std::string& error);
    static std::unique_ptr<GlContext> create_offscreen(int width, int height, std::string& error);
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
    void set_vsync(bool on);
    void swap();

private:
    GlContext() = default;
    static std::unique_ptr<GlContext> create(const char* title, int width, int height,
                                             unsigned window_flags, std::string& error);
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool es_ = false;
};

} // namespace engine
