// The 10-point pickup's scene fields.
#include "game/level_objects/puanal.h"

namespace game {

void puanal::describe(engine::ClassInfo<puanal>& c) {
    describe_pickup(c);
}

} // namespace game
