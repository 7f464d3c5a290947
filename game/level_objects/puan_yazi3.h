// A treasure pickup worth 30 points to the collecting object.
#pragma once

#include "game/level_objects/tag_pickup.h"

namespace game {

class puan_yazi3 : public TagPickup {
public:
    puan_yazi3() : TagPickup(30) {}
    static void describe(engine::ClassInfo<puan_yazi3>& c);
};

} // namespace game
