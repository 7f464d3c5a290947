// Closest points on the collider shapes, in world space, for explosion forces.
#pragma once

#include "engine/math/types.h"

namespace engine {

struct ClosestPoint {
    Vec3 point{0.0f};
    bool inside = false; // the query point is inside the shape (or on its surface)
};

ClosestPoint closest_point_on_box(const Vec3& p, const Vec3& center, const Quat& rotation,
                                  const Vec3& half_extents);
ClosestPoint closest_point_on_sphere(const Vec3& p, const Vec3& center, float radius);
// An upright capsule turned by `rotation`: a segment of half length `half_segment` along its y
// axis, swept by `radius`.
ClosestPoint closest_point_on_capsule(const Vec3& p, const Vec3& center, const Quat& rotation,
                                      float radius, float half_segment);

} // namespace engine
