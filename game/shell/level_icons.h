// Painting a row of five level icons from the current level: locked, open or current pictures,
// and buttons enabled up to the current level.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/core/object.h"

namespace game {

struct LevelIconSprites {
    std::string locked;
    std::string open;
    std::string current;
};

// For a current level outside 1..5 nothing changes.
void paint_level_icons(int32_t current_level,
                       const std::array<engine::Ref<engine::Object>, 5>& icons,
                       const LevelIconSprites& sprites);

} // namespace game
