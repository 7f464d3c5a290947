// What contact, trigger and controller-hit hooks receive.
#pragma once

#include "engine/math/types.h"

namespace engine {

class Collider;
class Object;
class Rigidbody;

struct Collision {
    Collider* collider = nullptr; // the other object's collider
    Object* object = nullptr;     // the other object
    Rigidbody* rigidbody = nullptr;
    Vec3 point{0.0f};
    Vec3 normal{0.0f, 1.0f, 0.0f};
    Vec3 relative_velocity{0.0f};
};

struct ControllerHit {
    Collider* collider = nullptr;
    Object* object = nullptr;
    Vec3 point{0.0f};
    Vec3 normal{0.0f, 1.0f, 0.0f};
    Vec3 move_direction{0.0f};
    float move_length = 0.0f;
};

} // namespace engine
