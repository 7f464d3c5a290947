// After each step the dispatcher's manifolds are scanned: pairs that begin touching become contact
// or trigger events in creation order; bodies resting on a character that moved are woken.
#include "engine/physics/world_impl.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/physics/prefetch.h"

namespace engine {

ContactSide PhysicsWorld::Impl::side_of(const Entry& r, int child) const {
    ContactSide s;
    Collider* c = collider_of(r, child);
    s.collider = c;
    if (c != nullptr)
        s.object = &c->object();
    const Entry* b = r.attached_to != nullptr ? r.attached_to : &r;
    if (b->kind == Kind::Body) {
        s.body = b->body;
        s.owner = b->object;
        s.velocity = b->velocity_before;
    } else {
        s.owner = s.object;
        if (r.kind == Kind::Controller)
            s.velocity = r.controller->velocity();
    }
    return s;
}

void PhysicsWorld::Impl::scan_contacts() {
    events.clear();
    if (moved_controllers.empty()) {
        // Only the manifolds whose narrow phase ran can begin or end a touch, and no character
        // moved to wake what rests on it: those are looked at, in the dispatcher's order.
        std::vector<btPersistentManifold*>& stepped = stepped_scratch;
        stepped.assign(dispatcher.stepped().begin(), dispatcher.stepped().end());
        std::sort(stepped.begin(), stepped.end(),
                  [](const auto* a, const auto* b) { return a->m_index1a < b->m_index1a; });
        for (btPersistentManifold* m : stepped)
            scan_manifold(*m);
    } else {
        int n = dispatcher.getNumManifolds();
        // Most manifolds are of pairs that slept through: the test reads the manifold and its two
        // objects, fetched a few manifolds ahead.
        constexpr int kManifoldAhead = 8;
        constexpr int kObjectsAhead = 4;
        for (int i = 0; i < n; ++i) {
            if (i + kManifoldAhead < n)
                prefetch_bodies_of(dispatcher.getManifoldByIndexInternal(i + kManifoldAhead));
            if (i + kObjectsAhead < n) {
                const btPersistentManifold* next =
                    dispatcher.getManifoldByIndexInternal(i + kObjectsAhead);
                prefetch_activation(next->getBody0());
                prefetch_activation(next->getBody1());
            }
            scan_manifold(*dispatcher.getManifoldByIndexInternal(i));
        }
    }
    dispatcher.clear_stepped();
    tracker.end_scan();
    if (events.size() < 2) {
        event_keys.clear();
        return;
    }
    // Creation order of the two records, never the manifolds' or pointers' order.
    std::vector<size_t> order(events.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return event_keys[a] < event_keys[b]; });
    std::vector<ContactEvent> sorted;
    sorted.reserve(events.size());
    for (size_t i : order)
        sorted.push_back(std::move(events[i]));
    events.swap(sorted);
    event_keys.clear();
}

void PhysicsWorld::Impl::scan_manifold(btPersistentManifold& manifold) {
    btPersistentManifold* m = &manifold;
    size_t i = size_t(m->m_index1a);
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    if (is_solid(o0) || is_solid(o1)) {
        wake_rider(*m);
        return;
    }
    // Neither side took part in this step's narrow phase: the manifold is as it was.
    if (o0->getUserIndex2() == 0 && o1->getUserIndex2() == 0)
        return;
    Entry* r0 = record_of(o0);
    Entry* r1 = record_of(o1);
    if (r0 == nullptr || r1 == nullptr || is_solid(o0) || is_solid(o1))
        return;
    int points = m->getNumContacts();
    int deepest = -1;
    for (int k = 0; k < points; ++k)
        if (deepest < 0 ||
            m->getContactPoint(k).getDistance() < m->getContactPoint(deepest).getDistance())
            deepest = k;
    bool close = deepest >= 0 && m->getContactPoint(deepest).getDistance() <= kTouchDistance;
    ContactTracker::PairKey key = pair_key(*r0, *r1);
    if (!tracker.update(size_t(i), key, points > 0, close))
        return;
    const btManifoldPoint& p = m->getContactPoint(deepest);
    ContactEvent e;
    e.trigger = r0->trigger || r1->trigger;
    e.point = (to_vec(p.getPositionWorldOnA()) + to_vec(p.getPositionWorldOnB())) * 0.5f;
    e.normal = to_vec(p.m_normalWorldOnB);
    e.a = side_of(*r0, p.m_index0);
    e.b = side_of(*r1, p.m_index1);
    if (r1->seq < r0->seq) {
        std::swap(e.a, e.b);
        e.normal = -e.normal;
    }
    events.push_back(std::move(e));
    event_keys.push_back(key);
}

void PhysicsWorld::Impl::wake_rider(const btPersistentManifold& m) {
    bool first_solid = is_solid(m.getBody0());
    Entry* controller = record_of(first_solid ? m.getBody0() : m.getBody1());
    Entry* rider = record_of(first_solid ? m.getBody1() : m.getBody0());
    if (controller == nullptr || rider == nullptr || !controller->moved || !rider->dynamic() ||
        rider->rigid()->isActive() || m.getNumContacts() == 0)
        return;
    wake(*rider);
}

} // namespace engine
