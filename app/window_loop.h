// The windowed game: an SDL window with a GL context, events into the engine's input and UI,
// one engine frame and one drawn frame per display refresh.
#pragma once

#include "engine/core/engine.h"

namespace app {

int run_window(engine::Engine& engine);

} // namespace app
