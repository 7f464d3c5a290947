// The 50-point pickup's scene fields.
#include "game/level_objects/puan_yazi5.h"

namespace game {

void puan_yazi5::describe(engine::ClassInfo<puan_yazi5>& c) {
    describe_pickup(c);
}

} // namespace game
