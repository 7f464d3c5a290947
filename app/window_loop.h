// The windowed game: an SDL window, events into the engine's input, one frame per display frame.
#pragma once

#include "engine/core/engine.h"

namespace app {

int run_window(engine::Engine& engine);

} // namespace app
