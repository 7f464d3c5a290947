// Physics queries of a scene's world. `object` is the object of the hit collider's body when it
// has one, else the collider's own object; pointers are for the current call only.
#pragma once

#include <vector>

#include "engine/math/types.h"

namespace engine {

class Collider;
class Object;
class Rigidbody;

struct SweepHit {
    Collider* collider = nullptr;
    Object* object = nullptr;
    Rigidbody* rigidbody = nullptr; // the collider's body, if any
    Vec3 point{0.0f};
    Vec3 normal{0.0f};     // the hit surface's normal; minus the sweep direction at distance 0
    float distance = 0.0f; // 0 for a collider already overlapping the box at the start
};

struct RayHit {
    Collider* collider = nullptr;
    Object* object = nullptr;
    Rigidbody* rigidbody = nullptr;
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    float distance = 0.0f;
};

} // namespace engine
