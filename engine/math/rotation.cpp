// Euler angles and quaternion blends, written out so the numbers match the game's conventions
// exactly rather than GLM's own Euler order.
#include "engine/math/rotation.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

// Converts between degrees and quaternions and builds rotations from axes or directions. Angles
// come in as degrees, are turned to radians only for the trigonometry, and go back out through
// wrap_degrees(). Inputs too short to give a direction yield the identity rather than a division
// by almost zero.
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;

float wrap_degrees(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0.0f)
        r += 360.0f;
    // A tiny negative remainder plus 360 can round to exactly 360, which must read as 0.
    if (r >= 360.0f)
        r -= 360.0f;
    return r;
}

} // namespace

Quat angle_axis(float angle_deg, const Vec3& axis) {
    float len = glm::length(axis);
    if (len <= 1e-5f)
        return quat_identity();
    Vec3 n = axis / len;
    float half = angle_deg * kDegToRad * 0.5f;
    float s = std::sin(half);
    return quat_xyzw(n.x * s, n.y * s, n.z * s, std::cos(half));
}

Quat euler(float x_deg, float y_deg, float z_deg) {
    Quat qx = angle_axis(x_deg, Vec3(1, 0, 0));
    Quat qy = angle_axis(y_deg, Vec3(0, 1, 0));
    Quat qz = angle_axis(z_deg, Vec3(0, 0, 1));
    // Applied to a vector, this turns about z first, then x, then y; to_euler() relies on the same
    // order.
    return qy * qx * qz;
}

Vec3 to_euler(const Quat& q) {
    float x = q.x, y = q.y, z = q.z, w = q.w;
    // Rounding can push the sine just past 1, where asin gives NaN.
    float sx = std::clamp(2.0f * (y * z - w * x), -1.0f, 1.0f);
    float ex = -std::asin(sx);
    float ey = std::atan2(2.0f * (x * z + w * y), w * w - x * x - y * y + z * z);
    float ez = std::atan2(2.0f * (x * y + w * z), w * w - x * x + y * y - z * z);
    return Vec3(wrap_degrees(ex * kRadToDeg), wrap_degrees(ey * kRadToDeg),
                wrap_degrees(ez * kRadToDeg));
}

Quat blend(const Quat& a, const Quat& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    Quat target = b;
    // q and -q are the same rotation; a negative dot product means b's other sign is the nearer
    // one.
    if (glm::dot(a, b) < 0.0f)
        target = -b;
    Quat r(a.w + (target.w - a.w) * t, a.x + (target.x - a.x) * t, a.y + (target.y - a.y) * t,
           a.z + (target.z - a.z) * t);
    float len = std::sqrt(r.w * r.w + r.x * r.x + r.y * r.y + r.z * r.z);
    if (len < std::numeric_limits<float>::epsilon())
        return quat_identity();
    return Quat(r.w / len, r.x / len, r.y / len, r.z / len);
}

Quat look_rotation(const Vec3& forward, const Vec3& up) {
    float len = glm::length(forward);
    if (len <= 1e-5f)
        return quat_identity();
    Vec3 f = forward / len;
    Vec3 r = glm::cross(up, f);
    // When forward lies along up the cross product vanishes, so +x stands in as the hint; with the
    // default up, looking along +y gives r = +z.
    if (glm::length(r) <= 1e-6f)
        r = glm::cross(Vec3(1, 0, 0), f);
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f); // columns: the images of x, y, z
    return glm::normalize(glm::quat_cast(m));
}

} // namespace engine
