// Closest points on boxes, spheres and capsules.
#include "engine/physics/closest_point.h"

#include <glm/glm.hpp>

namespace engine {

ClosestPoint closest_point_on_box(const Vec3& p, const Vec3& center, const Quat& rotation,
                                  const Vec3& half_extents) {
    // In the box's own axes the nearest point is a clamp per axis: with half extents of 1, (3,
    // 0.5, 0) becomes (1, 0.5, 0).
    Vec3 local = glm::inverse(rotation) * (p - center);
    Vec3 clamped = glm::clamp(local, -half_extents, half_extents);
    ClosestPoint out;
    out.inside = clamped == local;
    out.point = center + rotation * clamped;
    return out;
}

ClosestPoint closest_point_on_sphere(const Vec3& p, const Vec3& center, float radius) {
    Vec3 d = p - center;
    float len = glm::length(d);
    ClosestPoint out;
    out.inside = len <= radius;
    // A point at the centre has zero length but counts as inside, so the division is not reached.
    out.point = out.inside ? p : center + d * (radius / len);
    return out;
}

ClosestPoint closest_point_on_capsule(const Vec3& p, const Vec3& center, const Quat& rotation,
                                      float radius, float half_segment) {
    Vec3 axis = rotation * Vec3(0.0f, 1.0f, 0.0f);
    // Nearest point on the segment, whose ends limit it; `half_segment` must not be negative, or
    // the clamp's bounds would cross.
    float t = glm::clamp(glm::dot(p - center, axis), -half_segment, half_segment);
    return closest_point_on_sphere(p, center + axis * t, radius);
}

} // namespace engine
