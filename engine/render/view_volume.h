// The volumes drawing culls against: what a view-projection sees, and the camera's near rectangle.
// Every test errs only toward keeping.
#pragma once

#include "engine/math/types.h"

namespace engine {

// Half the longest diagonal of a box's matrix (a unit cube through it): the smallest sphere about
// its centre that holds it, sheared or not.
float box_bounding_radius(const Mat4& box);

// The space a view-projection matrix sees, as six planes; tests spheres against it.
class Frustum {
public:
    explicit Frustum(const Mat4& view_projection);
    bool outside(const Vec3& centre, float radius) const;
    // Whether the sphere stays outside however far it moves along `direction`: for a shadow
    // caster and the light's direction, whether it can shade nothing this frustum sees.
    bool outside_swept(const Vec3& centre, float radius, const Vec3& direction) const;

private:
    Vec4 planes_[6];
};

// The camera's near rectangle, as a sphere about it. What it meets may be cut open by the near
// plane, and then the faces behind the cut show.
class NearPlane {
public:
    explicit NearPlane(const Mat4& view_projection);
    bool may_meet(const Vec3& centre, float radius) const;
    // A box of this matrix: a unit cube through it.
    bool may_meet_box(const Mat4& box) const;

private:
    Vec3 centre_{0.0f};
    float radius_ = 0.0f;
};

} // namespace engine
