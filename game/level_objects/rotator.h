// A prop that turns steadily about its own y axis, `speed` degrees per second of frame time.
#pragma once

#include "engine/core/class_registry.h"
#include "engine/core/component.h"

namespace game {

class Rotator : public engine::Component {
public:
    float speed = 0.0f; // degrees per second

    static void describe(engine::ClassInfo<Rotator>& c) { c.field("speed", &Rotator::speed); }
    void update() override;
};

} // namespace game
