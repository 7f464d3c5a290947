// A treasure pickup worth 20 points to the collecting object.
#pragma once

#include "game/level_objects/tag_pickup.h"

namespace game {

class puan_yazi2 : public TagPickup {
public:
    puan_yazi2() : TagPickup(20) {}
    static void describe(engine::ClassInfo<puan_yazi2>& c);
};

} // namespace game
