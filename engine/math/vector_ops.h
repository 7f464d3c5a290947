// Small vector and blend helpers with the game's thresholds.
#pragma once

#include "engine/math/types.h"

namespace engine {

// Zero for a vector of length 1e-5 or less.
Vec3 normalize_safe(const Vec3& v);
// Scaled down to max_length when longer.
Vec3 clamp_length(const Vec3& v, float max_length);
// Unsigned angle in degrees between two 2D vectors; 0 when either is (nearly) zero.
float angle_between(const Vec2& a, const Vec2& b);

float blend(float a, float b, float t);
Vec3 blend(const Vec3& a, const Vec3& b, float t);
Color blend_color(const Color& a, const Color& b, float t);

} // namespace engine
