// A treasure pickup worth 40 points to the collecting object.
#pragma once

#include "game/level_objects/tag_pickup.h"

namespace game {

class puan_yazi4 : public TagPickup {
public:
    puan_yazi4() : TagPickup(40) {}
    static void describe(engine::ClassInfo<puan_yazi4>& c);
};

} // namespace game
