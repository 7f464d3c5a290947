// A treasure pickup worth 50 points to the collecting object.
#pragma once

#include "game/level_objects/tag_pickup.h"

namespace game {

class puan_yazi5 : public TagPickup {
public:
    puan_yazi5() : TagPickup(50) {}
    static void describe(engine::ClassInfo<puan_yazi5>& c);
};

} // namespace game
