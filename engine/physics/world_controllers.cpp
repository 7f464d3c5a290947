// What a character controller's slide move asks of the world: capsule sweeps, depenetration from
// what it was put into, the ground under a contact, and placing its capsules.
#include "engine/physics/world_impl.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/physics/query_callbacks.h"

namespace engine {

void PhysicsWorld::Impl::drop_stale_region() {
    if (!pending_bodies.empty() || !pending_parts.empty() || !build_queue.empty())
        sweep_region.controller = nullptr;
}

Vec3 PhysicsWorld::Impl::ground_normal(const Entry& r, int child, const Vec3& point,
                                       const Vec3& normal) const {
    if (r.kind == Kind::Controller || r.shape_parts.empty())
        return normal;
    size_t i = r.compound && child >= 0 && size_t(child) < r.shape_parts.size() ? size_t(child) : 0;
    const ShapeKey& k = r.shape_parts[i]->key;
    if (k.kind != ShapeKind::Box)
        return normal;
    const btTransform& t = r.bt_object->getWorldTransform();
    btTransform shape = r.compound ? t * r.compound_shape->getChildTransform(int(i)) : t;
    Quat rotation = glm::normalize(to_quat(shape.getRotation()));
    Vec3 local = glm::inverse(rotation) * (point - to_vec(shape.getOrigin()));
    Vec3 half = k.dims * 0.5f;
    float tolerance = box_margin(half) + 0.01f; // the rounded edge counts as both faces
    Vec3 best = normal;
    bool found = false;
    for (int axis = 0; axis < 3; ++axis) {
        if (std::abs(local[axis]) < half[axis] - tolerance)
            continue;
        Vec3 face(0.0f);
        face[axis] = local[axis] < 0.0f ? -1.0f : 1.0f;
        face = rotation * face;
        if (!found || face.y > best.y)
            best = face;
        found = true;
    }
    return best;
}
std::optional<PhysicsWorld::ControllerSweep>
PhysicsWorld::sweep_controller(const CharacterController& c, const Vec3& from, const Vec3& to) {
    Impl& w = *impl_;
    w.drop_stale_region();
    w.prepare();
    auto* r = static_cast<Entry*>(c.shape_handle);
    if (r == nullptr || !r->solid || from == to)
        return std::nullopt;
    btVector3 a = to_bt(from), b = to_bt(to);
    ControllerSweepCallback cb(*r, w.masks[size_t(r->layer)], a, b);
    btTransform ta(btQuaternion::getIdentity(), a), tb(btQuaternion::getIdentity(), b);
    auto* shape = static_cast<btConvexShape*>(r->solid_shape.get());
    if (w.sweep_region.controller != r || !w.sweep_in_region(*shape, ta, tb, cb))
        w.world.convexSweepTest(shape, ta, tb, cb);
    if (!cb.hasHit())
        return std::nullopt;
    Entry* hit = record_of(cb.m_hitCollisionObject);
    ControllerSweep s;
    s.collider = hit != nullptr ? w.collider_of(*hit, cb.child) : nullptr;
    s.point = to_vec(cb.m_hitPointWorld);
    s.normal = glm::normalize(to_vec(cb.m_hitNormalWorld));
    s.ground_normal = w.ground_normal(*hit, cb.child, s.point, s.normal);
    s.fraction = float(cb.m_closestHitFraction);
    if (s.collider == nullptr)
        return std::nullopt;
    return s;
}

Vec3 PhysicsWorld::controller_depenetration(const CharacterController& c, const Vec3& center) {
    Impl& w = *impl_;
    w.drop_stale_region();
    w.prepare();
    auto* r = static_cast<Entry*>(c.shape_handle);
    if (r == nullptr || !r->solid)
        return Vec3(0.0f);
    btCollisionObject probe;
    probe.setCollisionShape(r->solid_shape.get());
    QueryFilter filter;
    filter.exclude = r;
    filter.blocking_only = true;
    filter.layers = w.masks[size_t(r->layer)];
    Vec3 total{0.0f};
    // A few rounds: leaving one shape may press into another.
    for (int round = 0; round < 4; ++round) {
        probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), to_bt(center + total)));
        std::vector<RawContact> contacts;
        ContactCollector cb(probe, filter, contacts);
        if (!w.contact_test_in_region(*r, probe, cb))
            w.world.contactTest(&probe, cb);
        // The deepest point of each object pushes; several points of one face push once.
        std::vector<std::pair<const btCollisionObject*, RawContact>> deepest;
        for (const RawContact& k : contacts) {
            if (k.distance >= -1e-4f)
                continue;
            auto it = std::find_if(deepest.begin(), deepest.end(),
                                   [&](const auto& d) { return d.first == k.object; });
            if (it == deepest.end())
                deepest.emplace_back(k.object, k);
            else if (k.distance < it->second.distance)
                it->second = k;
        }
        if (deepest.empty())
            break;
        for (const auto& [object, k] : deepest)
            total += k.normal * -k.distance;
    }
    return total;
}

void PhysicsWorld::place_controller(CharacterController& c) {
    Impl& w = *impl_;
    w.prepare();
    if (auto* r = static_cast<Entry*>(c.shape_handle))
        w.place_controller(*r);
}

} // namespace engine
