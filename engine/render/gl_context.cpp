// Context creation. Each context holds a reference on SDL's video subsystem and gives it back
// when it goes, so several contexts (one per test, say) can come and go in one process. The GL
// driver's libraries, once loaded, stay loaded until the process ends: Mesa frees its caches
// only then (unloaded early, they read as leaks), and loading its compiler again for every
// context would cost time besides.
#include "engine/render/gl_context.h"

#include <SDL.h>
#include <algorithm>
#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#if defined(__linux__)
#include <dlfcn.h>
#include <link.h>
#endif

namespace engine {

namespace {

struct ContextKind {
    int profile, major, minor;
    bool es;
};

// Desktop GL first; ES where that is all a driver offers. Phones have only ES, and there the
// window's surface is made for the first kind asked, so ES comes first.
#if defined(__ANDROID__) || defined(__IPHONEOS__)
constexpr ContextKind kKinds[] = {
    {SDL_GL_CONTEXT_PROFILE_ES, 3, 0, true},
    {SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, false},
};
constexpr size_t kFirstEs = 0;
#else
constexpr ContextKind kKinds[] = {
    {SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, false},
    {SDL_GL_CONTEXT_PROFILE_ES, 3, 0, true},
};
constexpr size_t kFirstEs = 1;
#endif

// The shared objects loaded in the process now.
std::set<std::string> loaded_libraries() {
    std::set<std::string> names;
#if defined(__linux__)
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0')
                static_cast<std::set<std::string>*>(out)->insert(info->dlpi_name);
            return 0;
        },
        &names);
#endif
    return names;
}

// Takes one more reference on each library that appeared since `before`, never given back.
void keep_loaded_since(const std::set<std::string>& before) {
#if defined(__linux__)
    for (const std::string& name : loaded_libraries())
        if (before.count(name) == 0)
            dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD);
#else
    (void)before;
#endif
}

void set_attributes(const ContextKind& k) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, k.profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, k.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, k.minor);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

// A window no larger than nine tenths of the desktop, in the asked proportions: a 1280 x 720
// window would run off a smaller or a 4:3 screen.
void fit_to_display(int& width, int& height) {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0 || mode.w <= 0 || mode.h <= 0)
        return;
    double fit = std::min({1.0, 0.9 * mode.w / width, 0.9 * mode.h / height});
    width = std::max(1, int(width * fit));
    height = std::max(1, int(height * fit));
}

// Why a window cannot be shown here, or empty when it may be. Only a desktop Linux has the
// variables to test; elsewhere (phones, other systems) SDL's own start-up says.
std::string missing_display() {
#if defined(__linux__) && !defined(__ANDROID__)
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver != nullptr && *driver != '\0')
        return {}; // chosen by hand (a console's KMS/DRM, say): let SDL try it
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((x11 == nullptr || *x11 == '\0') && (wayland == nullptr || *wayland == '\0'))
        return "no display to open a window on: neither DISPLAY nor WAYLAND_DISPLAY is set";
#endif
    return {};
}

// SDL's drivers that show nothing; a window on one of them is no window at all.
bool shows_nothing(const char* driver) {
    return driver != nullptr &&
           (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
            std::strcmp(driver, "evdev") == 0);
}

} // namespace

std::unique_ptr<GlContext> GlContext::create_window(const WindowSettings& settings,
                                                    std::string& error) {
    if (std::string why = missing_display(); !why.empty()) {
        error = why;
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start SDL video (no display?): ") + SDL_GetError();
        return nullptr;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (shows_nothing(driver)) {
        error = std::string("no display to open a window on: SDL's video driver is \"") + driver +
                "\", which shows nothing";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    unsigned flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    auto c = create(settings.title, settings.width, settings.height, flags, false, error);
    SDL_QuitSubSystem(SDL_INIT_VIDEO); // the context holds its own reference
    return c;
}

std::unique_ptr<GlContext> GlContext::create_offscreen(int width, int height, std::string& error,
                                                       bool es_only) {
    // Only takes effect if video is not running yet; a running video driver is used as it is.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    return create("Voxel Hammer (offscreen)", width, height, SDL_WINDOW_HIDDEN, es_only, error);
}

std::unique_ptr<GlContext> GlContext::create(const char* title, int width, int height,
                                             unsigned window_flags, bool es_only,
                                             std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        return nullptr;
    }
    const std::set<std::string> libraries_before = loaded_libraries();
    std::unique_ptr<GlContext> c(new GlContext());
    if ((window_flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) == 0)
        fit_to_display(width, height);
    const ContextKind* first = es_only ? &kKinds[kFirstEs] : &kKinds[0];
    set_attributes(*first);
    c->window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                  height, window_flags | SDL_WINDOW_OPENGL);
    if (c->window_ == nullptr) {
        error = std::string("cannot open a GL window: ") + SDL_GetError();
        return nullptr; // the destructor gives the video subsystem back
    }
    std::string reasons;
    for (const ContextKind& k : kKinds) {
        if (es_only && !k.es)
            continue;
        set_attributes(k);
        c->context_ = SDL_GL_CreateContext(c->window_);
        if (c->context_ != nullptr) {
            c->es_ = k.es;
            keep_loaded_since(libraries_before);
            return c;
        }
        reasons += (reasons.empty() ? "" : "; ") + std::string(SDL_GetError());
    }
    error = "cannot make an OpenGL 3.3 or OpenGL ES 3.0 context: " + reasons;
    return nullptr;
}

GlContext::~GlContext() {
    if (context_ != nullptr)
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_ != nullptr)
        SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // With nothing else of SDL in use, let it free what it keeps for the process (hints).
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0)
        SDL_Quit();
}

GlProcLoader GlContext::proc_loader() {
    return [](const char* name) { return SDL_GL_GetProcAddress(name); };
}

void GlContext::make_current() {
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
}

void GlContext::drawable_size(int& width, int& height) const {
#ifdef __EMSCRIPTEN__
    // SDL reckons a page's drawable from its window and the device's pixel ratio; the page sizes
    // its canvas's drawing buffer itself (a pixel budget), and that buffer is what is drawn.
    if (emscripten_get_canvas_element_size("#canvas", &width, &height) == EMSCRIPTEN_RESULT_SUCCESS)
        return;
#endif
    SDL_GL_GetDrawableSize(window_, &width, &height);
}

Vsync GlContext::set_vsync(bool on) {
    if (on && SDL_GL_SetSwapInterval(-1) == 0)
        return Vsync::Adaptive;
    if (on && SDL_GL_SetSwapInterval(1) == 0)
        return Vsync::On;
    SDL_GL_SetSwapInterval(0);
    return Vsync::Off;
}

int GlContext::refresh_rate() const {
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(window_);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0)
        return 0;
    return mode.refresh_rate;
}

void GlContext::swap() {
    SDL_GL_SwapWindow(window_);
}

} // namespace engine
