// The fixed step: take in the game's changes, step Bullet and the loose bodies, scan contacts,
// write dynamic bodies' poses back, deliver the events.
#include "engine/physics/world_impl.h"

#include <algorithm>
#include <vector>

#include "engine/core/object.h"
#include "engine/physics/loose_body.h"
#include "engine/physics/prefetch.h"

namespace engine {

namespace {

constexpr int kBodyAhead = 12;
constexpr int kRecordAhead = 8;
constexpr int kTargetsAhead = 4;

// A record, its object's transform and its body's state, fetched before their turn. The
// write-back of an awake body reads only a record's first two lines.
void prefetch_record(const Entry* r, int lines = 4) {
    prefetch_lines(r, 0, lines);
}
void prefetch_targets(const Entry& r) {
    prefetch_lines(r.object, 1, 2);
    prefetch_lines(r.bt_object.get(), 0, 8);
}

// The object's position from its body's centre of mass. Most bodies have theirs at the object's
// origin, where the rotation would only subtract a zero.
Vec3 object_position(const Entry& r, const btTransform& t, const Quat& rotation) {
    if (r.com == Vec3(0.0f))
        return to_vec(t.getOrigin());
    return to_vec(t.getOrigin()) - rotation * r.com;
}

void prefetch_loose(const std::vector<Entry*>& bodies, size_t i) {
    if (i + kRecordAhead < bodies.size())
        prefetch_record(bodies[i + kRecordAhead]);
    if (i + kTargetsAhead < bodies.size())
        prefetch_targets(*bodies[i + kTargetsAhead]);
}

} // namespace

void PhysicsWorld::step(float dt) {
    Impl& w = *impl_;
    w.prepare();
    w.sync_all();
    w.prepare();
    w.in_step = true;
    w.dispatcher.clear_stepped();
    w.world.stepSimulation(dt, 0);
    w.world.release_predictive_contacts();
    w.in_step = false;
    for (size_t i = 0; i < w.loose_bodies.size(); ++i) {
        prefetch_loose(w.loose_bodies, i);
        step_loose_body(*w.loose_bodies[i]->rigid(), dt);
    }
    ++w.step_count;
    // The scan reads which objects took part in this step before the write-back notes the next.
    w.scan_contacts();
    for (Entry* r : w.moved_controllers)
        r->moved = false;
    w.moved_controllers.clear();
    w.write_back_all();
    if (w.events.empty())
        return;
    std::vector<ContactEvent> events;
    events.swap(w.events);
    deliver_contact_events(*scene_, events);
}

void PhysicsWorld::Impl::write_back(Entry& r) {
    btRigidBody& body = *r.rigid();
    Pose now = pose_of(*r.object);
    if (now != r.pose) {
        // The game moved it while it slept, before its turn to be looked at: the game wins.
        r.pose = now;
        body.setCenterOfMassTransform(body_transform(r));
        wake(r);
        refresh_bounds(r);
        return;
    }
    const btTransform& t = body.getWorldTransform();
    Quat rotation = glm::normalize(to_quat(t.getRotation()));
    Transform& tf = r.object->transform();
    tf.set_rotation(rotation);
    tf.set_position(object_position(r, t, rotation));
    r.pose = pose_of(*r.object);
}

void PhysicsWorld::Impl::hasten_sleep(const Entry& r, btRigidBody& body) {
    float delay = std::max(r.params.sleep_delay, 0.0f);
    if (delay >= gDeactivationTime || body.getActivationState() != ACTIVE_TAG)
        return;
    if (body.getDeactivationTime() >= delay && body.getDeactivationTime() < gDeactivationTime)
        body.setDeactivationTime(gDeactivationTime);
}

void PhysicsWorld::Impl::write_back_all() {
    nested.clear();
    btAlignedObjectArray<btRigidBody*>& bodies = world.getNonStaticRigidBodies();
    // The bodies, their records and objects lie apart: the flags of a body well ahead are fetched
    // first, then, if it will be written, its record, then its object.
    for (int i = 0; i < bodies.size(); ++i) {
        if (i + kBodyAhead < bodies.size())
            prefetch_activation(bodies[i + kBodyAhead]);
        if (i + kRecordAhead < bodies.size()) {
            const btRigidBody* next = bodies[i + kRecordAhead];
            if (next->isActive() || next->getUserIndex2() != 0)
                if (const Entry* r = record_of(next))
                    prefetch_record(r, 2);
        }
        if (i + kTargetsAhead < bodies.size()) {
            const btRigidBody* next = bodies[i + kTargetsAhead];
            if (next->isActive() || next->getUserIndex2() != 0)
                if (const Entry* r = record_of(next))
                    prefetch_lines(r->object, 1, 2);
        }
        if (!bodies[i]->isStaticOrKinematicObject())
            write_back_if_moved(*bodies[i]);
    }
    for (size_t i = 0; i < loose_bodies.size(); ++i) {
        prefetch_loose(loose_bodies, i);
        write_back_if_moved(*loose_bodies[i]->rigid());
    }
    if (nested.empty())
        return;
    std::stable_sort(nested.begin(), nested.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [depth, r] : nested)
        write_back(*r);
}

void PhysicsWorld::Impl::write_back_if_moved(btRigidBody& body) {
    bool active = body.isActive();
    bool took_part = body.getUserIndex2() != 0;
    body.setUserIndex2(active ? 1 : 0);
    if (!active && !took_part)
        return;
    Entry& r = *record_of(&body);
    if (active)
        hasten_sleep(r, body);
    sleeping[r.index] = active ? 0 : 1;
    if (!active)
        r.velocity_before = Vec3(0.0f);
    Transform& tf = r.object->transform();
    if (tf.parent() != nullptr)
        nested.emplace_back(depth_of(*r.object), &r);
    else if (r.synced_for == step_count)
        write_root_pose(r, tf);
    else
        write_back(r);
}

void PhysicsWorld::Impl::write_root_pose(Entry& r, Transform& tf) {
    const btTransform& t = r.rigid()->getWorldTransform();
    Quat rotation = glm::normalize(to_quat(t.getRotation()));
    Vec3 position = object_position(r, t, rotation);
    // A root's local pose is its world pose.
    tf.set_local_rotation(rotation);
    tf.set_local_position(position);
    r.pose = Pose{position, rotation};
}

int PhysicsWorld::Impl::depth_of(const Object& o) {
    int d = 0;
    for (const Transform* t = o.transform().parent(); t != nullptr; t = t->parent())
        ++d;
    return d;
}

} // namespace engine
