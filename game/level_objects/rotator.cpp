// The prop's turn, scaled by the frame time.
#include "game/level_objects/rotator.h"

#include "engine/core/transform.h"

namespace game {

void Rotator::update() {
    transform().rotate(engine::Vec3(0.0f, speed * delta_time(), 0.0f));
}

} // namespace game
