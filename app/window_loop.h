// The windowed game: an SDL window with a GL context, events into the engine's input and UI,
// one engine frame and one drawn frame per paced slot, none while the window is out of sight.
#pragma once

#include <functional>
#include <memory>

#include "engine/platform/text_entry_host.h"
#include "engine/render/gl_context.h"
#include "engine/render/renderer.h"
#include "engine/runtime/engine.h"

namespace app {

struct WindowOptions {
    int width = 1280, height = 720;
    bool fullscreen = false;
    bool vsync = true;
    int fps = 60; // frames a second at most
    // The platform's own input in place of the drawn fields' typing (the page's), if any.
    std::shared_ptr<engine::TextEntryHost> text_entry;
    engine::ShadowOptions shadows; // the sun's shadows as the platform affords them
};

// The window, before anything else is made: without a display this says so on stderr and
// returns null, having started nothing.
std::unique_ptr<engine::GlContext> open_window(const WindowOptions& options);
// Calls `frame` once a frame until it returns false. `frame` owns the window, so a driver may keep
// it and return: the browser hands it to its own main loop (app/web_main.cpp), which also paces it
// and may change the window's drawing between frames (its renderer lives as long as `frame`).
using FrameDriver = std::function<void(std::function<bool()> frame, engine::Renderer& renderer)>;

// Runs the game in `context`'s window until it is closed; the exit status. Without a driver the
// loop is its own, paced to `options.fps`; with one, the driver calls each frame.
int run_window(engine::Engine& engine, std::unique_ptr<engine::GlContext> context,
               const WindowOptions& options, const FrameDriver& drive = {});

} // namespace app
