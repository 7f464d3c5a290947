// xoshiro128** seeded through splitmix64: small, fast and the same on every platform.
#include "engine/core/random.h"

#include <cmath>

namespace engine {

namespace {

uint64_t splitmix64(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

uint32_t rotl(uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}

} // namespace

void Random::seed_with(uint64_t seed) {
    uint64_t x = seed;
    uint64_t a = splitmix64(x);
    uint64_t b = splitmix64(x);
    s_[0] = uint32_t(a);
    s_[1] = uint32_t(a >> 32);
    s_[2] = uint32_t(b);
    s_[3] = uint32_t(b >> 32);
    if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0)
        s_[0] = 1;
}

uint32_t Random::next_u32() {
    uint32_t result = rotl(s_[1] * 5, 7) * 9;
    uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 11);
    return result;
}

float Random::value() {
    // 24 bits over 2^24 - 1 steps, so 0 and 1 are both reachable and exact in a float.
    return float(next_u32() >> 8) / float((1u << 24) - 1);
}

float Random::range(float min, float max) {
    return min + (max - min) * value();
}

int32_t Random::range(int32_t min, int32_t max) {
    if (min == max)
        return min;
    if (max < min) // reversed bounds: the upper end included, the lower excluded
        return max + 1 + int32_t(next_u32() % uint32_t(int64_t(min) - max));
    uint64_t span = uint64_t(int64_t(max) - int64_t(min));
    uint64_t r = (uint64_t(next_u32()) << 32 | next_u32()) % span;
    return int32_t(int64_t(min) + int64_t(r));
}

Vec2 Random::inside_unit_circle() {
    float r = std::sqrt(value());
    float theta = value() * 6.28318530717958647692f;
    return Vec2(r * std::cos(theta), r * std::sin(theta));
}

} // namespace engine
