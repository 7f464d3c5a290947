// The windowed game: an SDL window with a GL context, events into the engine's input and UI,
// one engine frame and one drawn frame per display refresh.
#pragma once

#include <functional>

#include "engine/core/engine.h"

namespace app {

// Calls `frame` once a frame until it returns false. `frame` owns the window, so a driver may keep
// it and return: the browser hands it to its own main loop (app/web_main.cpp). Without a driver,
// run_window loops itself, at most 60 times a second, and returns when the window is closed.
using FrameDriver = std::function<void(std::function<bool()> frame)>;

int run_window(engine::Engine& engine, const FrameDriver& drive = {});

} // namespace app
