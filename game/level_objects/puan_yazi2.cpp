// The 20-point pickup's scene fields.
#include "game/level_objects/puan_yazi2.h"

namespace game {

void puan_yazi2::describe(engine::ClassInfo<puan_yazi2>& c) {
    describe_pickup(c);
}

} // namespace game
