// The engine's one shared random generator (xoshiro128**), seedable so runs repeat exactly.
#pragma once

#include <cstdint>

#include "engine/math/types.h"

namespace engine {

class Random {
public:
    explicit Random(uint64_t seed = 1) { seed_with(seed); }
    void seed_with(uint64_t seed);
    uint32_t next_u32();
    // Float in [0, 1], both ends included.
    float value();
    // Both ends included.
    float range(float min, float max);
    // Lower end included, upper excluded; the lower end when they are equal.
    int32_t range(int32_t min, int32_t max);
    // Uniform in the unit disc.
    Vec2 inside_unit_circle();

private:
    uint32_t s_[4];
};

} // namespace engine
