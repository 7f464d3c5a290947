// The wheel's turn, scaled by the frame time.
#include "game/level_objects/wheel_controller.h"

#include "engine/core/transform.h"

namespace game {

void WheelController::update() {
    if (isRotating)
        transform().rotate(rotateDirection * rotateSpeed * delta_time());
}

} // namespace game
