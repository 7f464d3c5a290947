// Bullet's result callbacks for the world's queries and controller sweeps, and the filter they
// share. Internal to the physics world.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <vector>

#include "engine/physics/world_records.h"

namespace engine::physics_detail {

// What queries look at: never a controller's sensor; triggers when asked; only the layers asked
// for; not one controller's own colliders.
struct QueryFilter {
    const Entry* exclude = nullptr; // a controller: itself and what sits on its object's subtree
    bool triggers = false;
    bool blocking_only = false; // depenetration: static solids, kinematic bodies, other capsules
    uint32_t layers = ~0u;

    bool accepts(const btCollisionObject* o) const {
        const Entry* r = record_of(o);
        if (r == nullptr || r == exclude)
            return false;
        const btBroadphaseProxy* proxy = o->getBroadphaseHandle();
        if (proxy == nullptr || (uint32_t(proxy->m_collisionFilterGroup) & layers) == 0)
            return false;
        if (exclude != nullptr && own_part_of_controller(*exclude, *r))
            return false;
        if (r->kind == Kind::Controller && !is_solid(o))
            return false;
        if (r->trigger && !triggers)
            return false;
        if (blocking_only)
            return r->kind == Kind::Static || r->kind == Kind::Controller ||
                   (r->kind == Kind::Body && r->params.kinematic);
        return true;
    }
};

inline int child_of(const btCollisionWorld::LocalShapeInfo* info) {
    return info == nullptr ? -1 : info->m_triangleIndex;
}

struct RawHit {
    const btCollisionObject* object = nullptr;
    int child = -1;
    float fraction = 0.0f;
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
};

// Every hit of a sweep: the closest fraction is left at 1 so that farther hits are reported too.
class AllHitsSweep : public btCollisionWorld::ConvexResultCallback {
public:
    AllHitsSweep(QueryFilter filter, std::vector<RawHit>& hits) : filter_(filter), hits_(hits) {}
    bool needsCollision(btBroadphaseProxy* p) const override {
        return filter_.accepts(static_cast<btCollisionObject*>(p->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
        hits_.push_back(RawHit{r.m_hitCollisionObject, child_of(r.m_localShapeInfo),
                               float(r.m_hitFraction), to_vec(r.m_hitPointLocal),
                               to_vec(r.m_hitNormalLocal)});
        return m_closestHitFraction;
    }

private:
    QueryFilter filter_;
    std::vector<RawHit>& hits_;
};

// The closest blocking hit of a controller's capsule. A loose body the capsule already overlaps
// at the start does not block it (the controller is not pushed by dynamic bodies).
class ControllerSweepCallback : public btCollisionWorld::ClosestConvexResultCallback {
public:
    ControllerSweepCallback(const Entry& self, uint32_t layers, const btVector3& from,
                            const btVector3& to)
        : ClosestConvexResultCallback(from, to) {
        filter_.exclude = &self;
        filter_.layers = layers;
    }
    bool needsCollision(btBroadphaseProxy* p) const override {
        return filter_.accepts(static_cast<btCollisionObject*>(p->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool world) override {
        const Entry* rec = record_of(r.m_hitCollisionObject);
        if (rec->dynamic() && r.m_hitFraction <= 0)
            return m_closestHitFraction;
        child = child_of(r.m_localShapeInfo);
        return ClosestConvexResultCallback::addSingleResult(r, world);
    }
    int child = -1;

private:
    QueryFilter filter_;
};

class ClosestRay : public btCollisionWorld::ClosestRayResultCallback {
public:
    ClosestRay(QueryFilter filter, const btVector3& from, const btVector3& to)
        : ClosestRayResultCallback(from, to), filter_(filter) {}
    bool needsCollision(btBroadphaseProxy* p) const override {
        return filter_.accepts(static_cast<btCollisionObject*>(p->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool world) override {
        child = child_of(r.m_localShapeInfo);
        return ClosestRayResultCallback::addSingleResult(r, world);
    }
    int child = -1;

private:
    QueryFilter filter_;
};

struct RawContact {
    const btCollisionObject* object = nullptr;
    int child = -1;
    float distance = 0.0f;
    Vec3 point{0.0f};
    Vec3 normal{0.0f}; // toward the probe
};

// The contacts of a probe object (not in the world) with the world's objects.
class ContactCollector : public btCollisionWorld::ContactResultCallback {
public:
    ContactCollector(const btCollisionObject& probe, QueryFilter filter,
                     std::vector<RawContact>& out)
        : probe_(probe), filter_(filter), out_(out) {}
    bool needsCollision(btBroadphaseProxy* p) const override {
        auto* o = static_cast<btCollisionObject*>(p->m_clientObject);
        return o != &probe_ && filter_.accepts(o);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int,
                             int index0, const btCollisionObjectWrapper* w1, int,
                             int index1) override {
        bool probe_first = w0->getCollisionObject() == &probe_;
        RawContact c;
        c.object = probe_first ? w1->getCollisionObject() : w0->getCollisionObject();
        c.child = probe_first ? index1 : index0;
        c.distance = float(cp.getDistance());
        c.point = to_vec(probe_first ? cp.getPositionWorldOnB() : cp.getPositionWorldOnA());
        c.normal = to_vec(cp.m_normalWorldOnB) * (probe_first ? 1.0f : -1.0f);
        out_.push_back(c);
        return 0;
    }

private:
    const btCollisionObject& probe_;
    QueryFilter filter_;
    std::vector<RawContact>& out_;
};

} // namespace engine::physics_detail
