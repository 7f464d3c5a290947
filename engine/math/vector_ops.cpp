// Vector helpers; doubles where the threshold would otherwise underflow in floats.
#include "engine/math/vector_ops.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Stateless helpers that guard their edge cases: short vectors are not divided by their length,
// and blend fractions are held to [0, 1], so results don't run past either end.
Vec3 normalize_safe(const Vec3& v) {
    float len = glm::length(v);
    if (len <= 1e-5f)
        return Vec3(0.0f);
    return v / len;
}

Vec3 clamp_length(const Vec3& v, float max_length) {
    float sq = glm::dot(v, v);
    // Comparing squares saves the root for vectors that need shortening: (3, 4) with a limit of
    // 2.5 becomes (1.5, 2).
    if (sq > max_length * max_length)
        return v / std::sqrt(sq) * max_length;
    return v;
}

float angle_between(const Vec2& a, const Vec2& b) {
    double d = std::sqrt(double(glm::dot(a, a)) * double(glm::dot(b, b)));
    if (d < 1e-15)
        return 0.0f;
    // Rounding could put the cosine just outside [-1, 1], where acos gives NaN.
    double c = std::clamp(double(glm::dot(a, b)) / d, -1.0, 1.0);
    return float(std::acos(c) * 180.0 / 3.14159265358979323846);
}

float blend(float a, float b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

Vec3 blend(const Vec3& a, const Vec3& b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

Color blend_color(const Color& a, const Color& b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

} // namespace engine
