// Euler angles and quaternion helpers in the game's conventions: Euler(x, y, z) = qy * qx * qz,
// degrees, read back into [0, 360).
#pragma once

#include "engine/math/types.h"

namespace engine {

Quat euler(float x_deg, float y_deg, float z_deg);
inline Quat euler(const Vec3& deg) {
    return euler(deg.x, deg.y, deg.z);
}
Vec3 to_euler(const Quat& q);

// Rotation of angle_deg about axis (normalised here).
Quat angle_axis(float angle_deg, const Vec3& axis);

// Blends a fraction t (clamped to [0, 1]) toward b along the shorter way, normalised.
Quat blend(const Quat& a, const Quat& b, float t);

// Rotation that turns +z toward forward with up as the up hint; identity for a zero forward.
Quat look_rotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));

} // namespace engine
