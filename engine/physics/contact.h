// What contact, trigger and controller-hit hooks receive. Pointers are for the current call only.
#pragma once

#include "engine/math/types.h"

namespace engine {

class Collider;
class Object;
class Rigidbody;

// Given to each side of a pair that began touching; every field describes the other side.
struct Collision {
    Collider* collider = nullptr;   // the other side's collider
    Object* object = nullptr;       // that collider's own object, which names and tags it
    Object* body_object = nullptr;  // its body's object when it has a body, else `object`
    Rigidbody* rigidbody = nullptr; // the other collider's body, if any
    Vec3 point{0.0f};
    Vec3 normal{0.0f, 1.0f, 0.0f}; // points from the other side toward the receiver
    Vec3 relative_velocity{0.0f}; // the other side's velocity minus the receiver's, before the step
};

struct ControllerHit {
    Collider* collider = nullptr;
    Object* object = nullptr;       // the collider's own object, as in Collision
    Object* body_object = nullptr;  // its body's object when it has a body, else `object`
    Rigidbody* rigidbody = nullptr; // the collider's body, if any
    Vec3 point{0.0f};
    Vec3 normal{0.0f, 1.0f, 0.0f};
    Vec3 move_direction{0.0f}; // unit direction of the sweep that touched it
    float move_length = 0.0f;  // how far that sweep went before touching
};

} // namespace engine
