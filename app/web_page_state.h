// What the browser test reads of the game through the page (Module.vhUi()): the shown buttons
// and text with their rectangles and text sizes in drawable pixels, to check a layout's touch
// targets and legibility as a player would meet them.
#pragma once

#include <string>

#include "engine/runtime/engine.h"
#include "engine/ui/ui_layout.h"

namespace app {

// {"screen": [w, h], "density", "arrangement": "portrait" | "compact" | "reference", "buttons":
// [{"path", "rect": [x0, y0, x1, y1]}], "labels": [{"path", "text", "rect", "size"}]}: y up; a
// label's size is its drawn text height.
std::string page_ui_state(const engine::Scene& scene, const engine::ScreenSize& screen);

} // namespace app
