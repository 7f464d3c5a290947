// The windowed game: an SDL window with a GL context, events into the engine's input and UI,
// one engine frame and one drawn frame per display refresh.
#pragma once

#include <functional>

#include "engine/core/engine.h"

namespace app {

// Calls `frame` once a frame until it returns false. Without one, run_window loops itself at most
// 60 times a second; the browser hands `frame` to its own main loop instead (app/web_main.cpp).
using FrameDriver = std::function<void(const std::function<bool()>& frame)>;

int run_window(engine::Engine& engine, const FrameDriver& drive = {});

} // namespace app
