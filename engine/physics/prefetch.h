// Loops over many physics records and Bullet objects are bound by memory, each reading a few
// lines in several places: these fetch, a few turns ahead, what a later turn will read. Offsets
// into Bullet's objects are those of its single-precision build; a wrong one only wastes a fetch.
// Internal to the physics world.
#pragma once

#include <btBulletDynamicsCommon.h>

namespace engine::physics_detail {

// `count` cache lines of `p` from line `first`.
inline void prefetch_lines(const void* p, int first, int count) {
    for (int i = first; i < first + count; ++i)
        __builtin_prefetch(static_cast<const char*>(p) + 64 * i);
}

// A collision object's flags, activation state, user pointer and indices: bytes 224 to 296.
inline void prefetch_activation(const btCollisionObject* o) {
    const char* p = reinterpret_cast<const char*>(o);
    __builtin_prefetch(p + 224);
    __builtin_prefetch(p + 292);
}

// A manifold's two objects follow its point cache, from byte 848.
inline void prefetch_bodies_of(const btPersistentManifold* m) {
    const char* p = reinterpret_cast<const char*>(m);
    __builtin_prefetch(p + 848);
    __builtin_prefetch(p + 872);
}

// A body's activation state (byte 240) and velocity (byte 420), which the sync reads.
inline void prefetch_body_state(const btCollisionObject* o) {
    if (o == nullptr)
        return;
    const char* p = reinterpret_cast<const char*>(o);
    __builtin_prefetch(p + 232);
    __builtin_prefetch(p + 424);
}

} // namespace engine::physics_detail
