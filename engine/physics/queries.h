// Physics queries of a scene's world.
#pragma once

#include <vector>

#include "engine/math/types.h"

namespace engine {

class Collider;
class Object;

struct SweepHit {
    Collider* collider = nullptr;
    Object* object = nullptr;
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    float distance = 0.0f; // 0 for a collider already overlapping the box at the start
};

struct RayHit {
    Collider* collider = nullptr;
    Object* object = nullptr;
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    float distance = 0.0f;
};

} // namespace engine
