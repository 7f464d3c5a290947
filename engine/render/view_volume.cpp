#include "engine/render/view_volume.h"

#include <algorithm>
#include <cmath>

namespace engine {

float box_bounding_radius(const Mat4& m) {
    // The longest of the four diagonals: all equal when the axes are square to each other, not
    // when the matrix shears the box.
    const Vec3 a(m[0]), b(m[1]), c(m[2]);
    float longest = 0.0f;
    for (const Vec3& d : {a + b + c, a - b + c, -a + b + c, -a - b + c})
        longest = std::max(longest, glm::dot(d, d));
    return 0.5f * std::sqrt(longest);
}

Frustum::Frustum(const Mat4& m) {
    // The clip planes of GL's -w..w box, taken from the matrix's rows.
    auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    for (int axis = 0; axis < 3; ++axis) {
        planes_[2 * axis] = row(3) + row(axis);
        planes_[2 * axis + 1] = row(3) - row(axis);
    }
    for (Vec4& p : planes_) {
        const float length = glm::length(Vec3(p));
        p = length > 0.0f ? p / length : Vec4(0, 0, 0, 1);
    }
}

bool Frustum::outside(const Vec3& centre, float radius) const {
    for (const Vec4& p : planes_)
        if (glm::dot(Vec3(p), centre) + p.w < -radius)
            return true;
    return false;
}

bool Frustum::outside_swept(const Vec3& centre, float radius, const Vec3& direction) const {
    // Outside one plane and not moving toward its inside keeps it outside that plane for good.
    for (const Vec4& p : planes_)
        if (glm::dot(Vec3(p), centre) + p.w < -radius && glm::dot(Vec3(p), direction) <= 0.0f)
            return true;
    return false;
}

NearPlane::NearPlane(const Mat4& view_projection) {
    const Mat4 inverse = glm::inverse(view_projection);
    Vec3 corners[4];
    int k = 0;
    for (float x : {-1.0f, 1.0f})
        for (float y : {-1.0f, 1.0f}) {
            const Vec4 p = inverse * Vec4(x, y, -1.0f, 1.0f);
            corners[k] = Vec3(p) / p.w;
            centre_ += corners[k++] * 0.25f;
        }
    for (const Vec3& c : corners)
        radius_ = std::max(radius_, glm::length(c - centre_));
}

bool NearPlane::may_meet(const Vec3& centre, float radius) const {
    return glm::length(centre - centre_) <= radius + radius_;
}

bool NearPlane::may_meet_box(const Mat4& box) const {
    const Vec3 centre(box[3]);
    if (!may_meet(centre, box_bounding_radius(box)))
        return false;
    // The sphere, taken into the box's own space, is bounded there by a cube as wide as it is at
    // most stretched to.
    const glm::mat3 axes(box);
    if (std::abs(glm::determinant(axes)) < 1e-12f)
        return true;
    const glm::mat3 inverse = glm::inverse(axes);
    const Vec3 local = inverse * (centre_ - centre);
    const float stretch =
        std::sqrt(glm::dot(inverse[0], inverse[0]) + glm::dot(inverse[1], inverse[1]) +
                  glm::dot(inverse[2], inverse[2]));
    const float reach = 0.5f + radius_ * stretch;
    return std::abs(local.x) <= reach && std::abs(local.y) <= reach && std::abs(local.z) <= reach;
}

} // namespace engine
