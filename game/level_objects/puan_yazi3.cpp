// The 30-point pickup's scene fields.
#include "game/level_objects/puan_yazi3.h"

namespace game {

void puan_yazi3::describe(engine::ClassInfo<puan_yazi3>& c) {
    describe_pickup(c);
}

} // namespace game
