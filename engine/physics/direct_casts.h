// A character's upright capsule cast against one object, answered without Bullet's general cast
// (GJK at every step of its conservative advancement, the costliest part of a move) where the
// answer is plain, and exactly as that cast would give it:
// - onto the flat top of a box whose up axis is the world's (the arena's floor, a crate): the
//   advancement closes a gap to a flat face along a straight motion in one step, so the fraction
//   is the gap over the drop;
// - past another upright capsule that it never comes within Bullet's contact distance of (the
//   crowd around a fighter): no hit.
// The same plain cases tell a depenetration test which objects it need not test at all.
// Internal to the physics world.
#pragma once

#include <btBulletCollisionCommon.h>

namespace engine::physics_detail {

// Casts `capsule` from `from` to `to` against `object` as Bullet's objectQuerySingle would,
// reporting a hit to `cb` as that would, and returns true; returns false, touching nothing, where
// neither plain answer holds (another shape, a tilted box, a capsule not wholly over the top or
// already within the contact distance of it, capsules that may meet).
bool cast_directly(const btConvexShape& capsule, const btTransform& from, const btTransform& to,
                   const btCollisionObject& object, btCollisionWorld::ConvexResultCallback& cb);

// True where the capsule standing at `at` is plainly more than a millimetre clear of `object`
// (an upright capsule beside it, a box top under it): a contact test of the two would find no
// penetration. False where that is not plain.
bool plainly_apart(const btConvexShape& capsule, const btTransform& at,
                   const btCollisionObject& object);

} // namespace engine::physics_detail
