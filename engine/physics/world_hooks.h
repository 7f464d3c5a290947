// The hooks into Bullet's step: which broadphase pairs are kept, the dispatcher telling the contact
// tracker of its manifolds, and the release of predictive contacts. Internal to the physics world.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <vector>

#include "engine/physics/contact_tracker.h"
#include "engine/physics/world_records.h"

namespace engine::physics_detail {

// Bullet's group and mask test: each side's layer bit must be in the other's mask.
inline bool layers_allow(const btBroadphaseProxy& p0, const btBroadphaseProxy& p1) {
    return (p0.m_collisionFilterGroup & p1.m_collisionFilterMask) != 0 &&
           (p1.m_collisionFilterGroup & p0.m_collisionFilterMask) != 0;
}

// Which broadphase pairs are worth a narrow phase: pairs that can collide or report an event.
inline bool should_pair(const Entry& a, bool a_solid, const Entry& b, bool b_solid) {
    if (&a == &b || a.attached_to == &b || b.attached_to == &a)
        return false;
    if (own_part_of_controller(a, b) || own_part_of_controller(b, a))
        return false;
    if (a_solid || b_solid) // a controller's blocking capsule only stops loose bodies
        return !(a_solid && b_solid) && (a_solid ? b : a).dynamic();
    if (a.attached_to != nullptr && a.attached_to == b.attached_to)
        return false;
    if (fixed(a) && fixed(b))
        return false;
    if (!a.trigger && !b.trigger) {
        bool a_still = fixed(a) || a.pairing_kinematic();
        bool b_still = fixed(b) || b.pairing_kinematic();
        if ((a.pairing_kinematic() && b_still) || (b.pairing_kinematic() && a_still))
            return false;
    }
    return true;
}

// A dynamic body and another dynamic body or a static collider: should_pair holds for any such
// records, and the filter runs for every new broadphase pair and every continuous collision
// candidate, so it is decided without reading them.
// (Bullet's own default for the index, on objects that do not set it, is -1: the records decide.)
inline bool pairs_without_records(int role0, int role1) {
    auto plain = [](int role) { return role == kPairsDynamic || role == kPairsStatic; };
    return (role0 == kPairsDynamic && plain(role1)) || (role1 == kPairsDynamic && plain(role0));
}

class PairFilter : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        // Replacing Bullet's filter callback replaces its group and mask test too.
        if (!layers_allow(*p0, *p1))
            return false;
        auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
        auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
        if (pairs_without_records(o0->getUserIndex3(), o1->getUserIndex3()))
            return true;
        Entry* r0 = record_of(o0);
        Entry* r1 = record_of(o1);
        if (r0 == nullptr || r1 == nullptr)
            return true;
        return should_pair(*r0, is_solid(o0), *r1, is_solid(o1));
    }
};

// Bullet keeps a step's predictive (continuous collision) manifolds until the start of the next
// step, when a body removed or rebuilt in between is already freed and the release would read it.
// Released at the end of each step instead, no manifold outlives the bodies it names.
class SteppedWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void release_predictive_contacts() { releasePredictiveContacts(); }
};

// The dispatcher, telling the tracker of every manifold it adds and removes.
class TrackingDispatcher : public btCollisionDispatcher {
public:
    TrackingDispatcher(btCollisionConfiguration* config, ContactTracker& tracker,
                       const bool& in_step)
        : btCollisionDispatcher(config), tracker_(tracker), in_step_(in_step) {
        setNearCallback(&TrackingDispatcher::near_callback);
    }

    // The manifolds of the pairs whose narrow phase ran in this step (a pair of sleeping objects
    // is skipped by Bullet): only these can have changed since the last scan.
    const std::vector<btPersistentManifold*>& stepped() const { return stepped_; }
    void clear_stepped() { stepped_.clear(); }

    btPersistentManifold* getNewManifold(const btCollisionObject* b0,
                                         const btCollisionObject* b1) override {
        btPersistentManifold* m = btCollisionDispatcher::getNewManifold(b0, b1);
        tracker_.manifold_added();
        return m;
    }
    void releaseManifold(btPersistentManifold* m) override {
        // A character walking away from a body resting on its sleeping capsule lets it fall.
        if (m->getNumContacts() > 0) {
            if (is_solid(m->getBody0()))
                const_cast<btCollisionObject*>(m->getBody1())->activate(true);
            else if (is_solid(m->getBody1()))
                const_cast<btCollisionObject*>(m->getBody0())->activate(true);
        }
        Entry* r0 = record_of(m->getBody0());
        Entry* r1 = record_of(m->getBody1());
        ContactTracker::PairKey key{0, 0};
        if (r0 != nullptr && r1 != nullptr)
            key = pair_key(*r0, *r1);
        tracker_.manifold_removed(size_t(m->m_index1a), key, in_step_);
        btCollisionDispatcher::releaseManifold(m);
    }

private:
    static void near_callback(btBroadphasePair& pair, btCollisionDispatcher& d,
                              const btDispatcherInfo& info) {
        btCollisionDispatcher::defaultNearCallback(pair, d, info);
        auto& self = static_cast<TrackingDispatcher&>(d);
        auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        if (pair.m_algorithm == nullptr || !self.needsCollision(o0, o1))
            return;
        self.scratch_.resize(0);
        pair.m_algorithm->getAllContactManifolds(self.scratch_);
        for (int i = 0; i < self.scratch_.size(); ++i)
            self.stepped_.push_back(self.scratch_[i]);
    }

    ContactTracker& tracker_;
    const bool& in_step_;
    btManifoldArray scratch_;
    std::vector<btPersistentManifold*> stepped_;
};

} // namespace engine::physics_detail
