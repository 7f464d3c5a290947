// A star pickup worth 10 points to the collecting object.
#pragma once

#include "game/level_objects/tag_pickup.h"

namespace game {

class puanal : public TagPickup {
public:
    puanal() : TagPickup(10) {}
    static void describe(engine::ClassInfo<puanal>& c);
};

} // namespace game
