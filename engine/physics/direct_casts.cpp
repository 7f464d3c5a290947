// The direct casts of direct_casts.h, with the thresholds of Bullet's continuous convex cast: it
// stops advancing within a millimetre of contact (a gap that small at the start is a hit at 0),
// and motion along the contact's normal or away from it (by no more than float epsilon) meets
// nothing.
#include "engine/physics/direct_casts.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace engine::physics_detail {

namespace {

constexpr btScalar kTouching = 0.001f; // Bullet's cast stops advancing this close
// Beyond Bullet's distance error, so that a capsule said never to meet cannot be met.
constexpr btScalar kClear = 2.0f * kTouching;

bool upright(const btMatrix3x3& m) {
    return m[1][0] == 0.0f && m[1][1] == 1.0f && m[1][2] == 0.0f && m[0][1] == 0.0f &&
           m[2][1] == 0.0f;
}

// A capsule standing along the y axis whose rounding is its whole radius, as controllers' are.
const btCapsuleShape* upright_capsule(const btCollisionShape& s) {
    if (s.getShapeType() != CAPSULE_SHAPE_PROXYTYPE)
        return nullptr;
    const auto& c = static_cast<const btCapsuleShape&>(s);
    return c.getUpAxis() == 1 && c.getMargin() == c.getRadius() ? &c : nullptr;
}

// The capsule's axis over the box's core top face: the closest point of the box is then
// straight below its lowest point, wherever along the motion it is.
bool over_top(const btVector3& local, const btVector3& core) {
    return std::abs(local.x()) <= core.x() && std::abs(local.z()) <= core.z();
}

// The gap between the capsule at `from` and the box's top, where the capsule's axis stays over
// the top's flat part all the way to `to` and the gap is beyond the contact distance; else none.
std::optional<btScalar> gap_over_box_top(const btCapsuleShape& cap, const btTransform& from,
                                         const btTransform& to, const btCollisionObject& box) {
    const btTransform& place = box.getWorldTransform();
    if (!upright(place.getBasis()))
        return std::nullopt;
    const auto& shape = static_cast<const btBoxShape&>(*box.getCollisionShape());
    btVector3 core = shape.getHalfExtentsWithoutMargin();
    btVector3 a = place.invXform(from.getOrigin());
    btVector3 b = place.invXform(to.getOrigin());
    if (!over_top(a, core) || !over_top(b, core))
        return std::nullopt;
    btScalar top = core.y() + shape.getMargin();
    btScalar gap = a.y() - cap.getHalfHeight() - cap.getRadius() - top;
    if (!(gap > kTouching))
        return std::nullopt;
    return gap;
}

bool cast_onto_box_top(const btCapsuleShape& cap, const btTransform& from, const btTransform& to,
                       const btCollisionObject& box, btCollisionWorld::ConvexResultCallback& cb) {
    std::optional<btScalar> found = gap_over_box_top(cap, from, to, box);
    if (!found)
        return false;
    btScalar gap = *found;
    btScalar drop = from.getOrigin().y() - to.getOrigin().y();
    if (drop <= SIMD_EPSILON)
        return true; // along the face or away from it: no time of impact
    btScalar fraction = gap / drop;
    if (fraction > 1.0f || fraction >= cb.m_closestHitFraction)
        return true;
    btVector3 at = from.getOrigin().lerp(to.getOrigin(), fraction);
    // Straight under the capsule's lowest point, on the top.
    const auto& shape = static_cast<const btBoxShape&>(*box.getCollisionShape());
    btScalar top = box.getWorldTransform().getOrigin().y() + shape.getHalfExtentsWithMargin().y();
    btVector3 point(at.x(), top, at.z());
    btVector3 normal(0.0f, 1.0f, 0.0f);
    btCollisionWorld::LocalConvexResult hit(&box, nullptr, normal, point, fraction);
    cb.addSingleResult(hit, true);
    return true;
}

// The least distance over t in [0, 1] of |p + t d| in the horizontal plane.
btScalar least_across(const btVector3& p, const btVector3& d) {
    btScalar dd = d.x() * d.x() + d.z() * d.z();
    btScalar t = dd > 0.0f
                     ? std::clamp(-(p.x() * d.x() + p.z() * d.z()) / dd, btScalar(0), btScalar(1))
                     : btScalar(0);
    btScalar x = p.x() + t * d.x(), z = p.z() + t * d.z();
    return std::sqrt(x * x + z * z);
}

// The least of |y + t dy| over t in [0, 1].
btScalar least_along(btScalar y, btScalar dy) {
    btScalar end = y + dy;
    return (y > 0.0f) != (end > 0.0f) ? btScalar(0) : std::min(std::abs(y), std::abs(end));
}

// Two upright capsules' axes are parallel: their distance is at least what the horizontal and
// the vertical offsets, each at its least over the motion, make together.
bool capsules_never_meet(const btCapsuleShape& cap, const btTransform& from, const btTransform& to,
                         const btCollisionObject& other, const btCapsuleShape& theirs) {
    if (!upright(other.getWorldTransform().getBasis()))
        return false;
    btVector3 offset = from.getOrigin() - other.getWorldTransform().getOrigin();
    btVector3 motion = to.getOrigin() - from.getOrigin();
    btScalar across = least_across(offset, motion);
    btScalar along = std::max(btScalar(0), least_along(offset.y(), motion.y()) -
                                               cap.getHalfHeight() - theirs.getHalfHeight());
    btScalar reach = cap.getRadius() + theirs.getRadius() + kClear;
    return across * across + along * along > reach * reach;
}

} // namespace

bool cast_directly(const btConvexShape& capsule, const btTransform& from, const btTransform& to,
                   const btCollisionObject& object, btCollisionWorld::ConvexResultCallback& cb) {
    const btCapsuleShape* cap = upright_capsule(capsule);
    if (cap == nullptr || !upright(from.getBasis()) || !upright(to.getBasis()))
        return false;
    const btCollisionShape& shape = *object.getCollisionShape();
    if (shape.getShapeType() == BOX_SHAPE_PROXYTYPE)
        return cast_onto_box_top(*cap, from, to, object, cb);
    if (const btCapsuleShape* theirs = upright_capsule(shape))
        return capsules_never_meet(*cap, from, to, object, *theirs);
    return false;
}

bool plainly_apart(const btConvexShape& capsule, const btTransform& at,
                   const btCollisionObject& object) {
    const btCapsuleShape* cap = upright_capsule(capsule);
    if (cap == nullptr || !upright(at.getBasis()))
        return false;
    const btCollisionShape& shape = *object.getCollisionShape();
    if (shape.getShapeType() == BOX_SHAPE_PROXYTYPE)
        return gap_over_box_top(*cap, at, at, object).has_value();
    if (const btCapsuleShape* theirs = upright_capsule(shape))
        return capsules_never_meet(*cap, at, at, object, *theirs);
    return false;
}

} // namespace engine::physics_detail
