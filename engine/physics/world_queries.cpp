// The game's queries: every collider a box sweep touches, box overlaps, ray casts.
#include "engine/physics/world_impl.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/physics/query_callbacks.h"

namespace engine {

namespace {

struct Found {
    Collider* collider = nullptr;
    const Entry* record = nullptr;
    uint64_t order = 0;
    float distance = 0.0f;
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
};

SweepHit to_hit(const Found& f) {
    SweepHit h;
    h.collider = f.collider;
    h.rigidbody = f.collider->attached_rigidbody();
    h.object = h.rigidbody != nullptr ? &h.rigidbody->object() : &f.collider->object();
    h.point = f.point;
    h.normal = f.normal;
    h.distance = f.distance;
    return h;
}

uint64_t order_of(const Entry& r, const Collider* c) {
    if (c != nullptr && c->collider_handle != nullptr)
        return static_cast<const Part*>(c->collider_handle)->seq;
    return r.seq;
}

} // namespace

std::vector<SweepHit> PhysicsWorld::box_sweep_all(const Vec3& center, const Vec3& half_extents,
                                                  const Quat& orientation, const Vec3& direction,
                                                  float distance, bool include_triggers,
                                                  uint32_t layers) {
    Impl& w = *impl_;
    w.prepare();
    ShapeKey key;
    key.dims = glm::abs(half_extents) * 2.0f;
    std::shared_ptr<btCollisionShape> box = w.shape_cache.get(ShapeKind::Box, key.dims);
    QueryFilter filter;
    filter.triggers = include_triggers;
    filter.layers = layers;
    std::vector<Found> found;
    auto note = [&](const btCollisionObject* o, int child, float d, const Vec3& p, const Vec3& n) {
        const Entry* r = record_of(o);
        Collider* c = r != nullptr ? w.collider_of(*r, child) : nullptr;
        if (c == nullptr)
            return;
        auto it = std::find_if(found.begin(), found.end(),
                               [&](const Found& f) { return f.collider == c; });
        if (it == found.end())
            found.push_back(Found{c, r, order_of(*r, c), d, p, n});
        else if (d < it->distance)
            *it = Found{c, r, it->order, d, p, n};
    };
    float len = glm::length(direction);
    Vec3 dir = len > 1e-6f ? direction / len : Vec3(0.0f);
    btTransform start = to_bt(center, orientation);

    // Colliders already inside the box at the start: distance 0.
    btCollisionObject probe;
    probe.setCollisionShape(box.get());
    probe.setWorldTransform(start);
    std::vector<RawContact> contacts;
    ContactCollector overlap(probe, filter, contacts);
    w.world.contactTest(&probe, overlap);
    for (const RawContact& k : contacts)
        if (k.distance <= 0.0f)
            note(k.object, k.child, 0.0f, k.point, -dir);

    if (len > 1e-6f && distance > 0.0f) {
        std::vector<RawHit> hits;
        AllHitsSweep sweep(filter, hits);
        btTransform end = to_bt(center + dir * distance, orientation);
        w.world.convexSweepTest(static_cast<btConvexShape*>(box.get()), start, end, sweep);
        for (const RawHit& h : hits)
            note(h.object, h.child, h.fraction * distance, h.point, glm::normalize(h.normal));
    }
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.order < b.order;
    });
    std::vector<SweepHit> out;
    out.reserve(found.size());
    for (const Found& f : found)
        out.push_back(to_hit(f));
    return out;
}

std::vector<SweepHit> PhysicsWorld::overlap_box(const Vec3& center, const Vec3& half_extents,
                                                const Quat& orientation, bool include_triggers,
                                                uint32_t layers) {
    std::vector<SweepHit> hits = box_sweep_all(center, half_extents, orientation, Vec3(0.0f), 0.0f,
                                               include_triggers, layers);
    for (SweepHit& h : hits)
        h.normal = Vec3(0.0f);
    return hits;
}

std::optional<RayHit> PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction,
                                            float distance, bool include_triggers,
                                            uint32_t layers) {
    Impl& w = *impl_;
    w.prepare();
    float len = glm::length(direction);
    if (len <= 1e-6f || distance <= 0.0f)
        return std::nullopt;
    Vec3 dir = direction / len;
    QueryFilter filter;
    filter.triggers = include_triggers;
    filter.layers = layers;
    btVector3 from = to_bt(origin), to = to_bt(origin + dir * distance);
    ClosestRay cb(filter, from, to);
    w.world.rayTest(from, to, cb);
    if (!cb.hasHit())
        return std::nullopt;
    const Entry* r = record_of(cb.m_collisionObject);
    Collider* c = r != nullptr ? w.collider_of(*r, cb.child) : nullptr;
    if (c == nullptr)
        return std::nullopt;
    RayHit hit;
    hit.collider = c;
    hit.rigidbody = c->attached_rigidbody();
    hit.object = hit.rigidbody != nullptr ? &hit.rigidbody->object() : &c->object();
    hit.point = to_vec(cb.m_hitPointWorld);
    hit.normal = glm::normalize(to_vec(cb.m_hitNormalWorld));
    hit.distance = float(cb.m_closestHitFraction) * distance;
    return hit;
}

} // namespace engine
