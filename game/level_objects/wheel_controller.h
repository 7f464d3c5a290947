// A wheel that turns about any of its own axes while `isRotating` is on: each second by the Euler
// angles rotateDirection × rotateSpeed, in degrees.
#pragma once

#include "engine/core/class_registry.h"
#include "engine/core/component.h"
#include "engine/math/types.h"

namespace game {

class WheelController : public engine::Component {
public:
    engine::Vec3 rotateDirection{0.0f}; // axis weights of the turn
    float rotateSpeed = 0.0f;           // multiplier of rotateDirection, per second
    bool isRotating = false;

    static void describe(engine::ClassInfo<WheelController>& c) {
        c.field("rotateDirection", &WheelController::rotateDirection)
            .field("rotateSpeed", &WheelController::rotateSpeed)
            .field("isRotating", &WheelController::isRotating);
    }
    void update() override;
};

} // namespace game
