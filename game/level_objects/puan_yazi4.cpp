// The 40-point pickup's scene fields.
#include "game/level_objects/puan_yazi4.h"

namespace game {

void puan_yazi4::describe(engine::ClassInfo<puan_yazi4>& c) {
    describe_pickup(c);
}

} // namespace game
