// Before each step, the game's transforms and fields are taken in: changed shapes and settings are
// rebuilt or applied, static and kinematic objects and controllers follow their transforms, and a
// dynamic body moved by the game is teleported.
#include "engine/physics/world_impl.h"

#include <limits>
#include <span>

#include "engine/core/object.h"
#include "engine/physics/prefetch.h"

namespace engine {

bool PhysicsWorld::Impl::changed(Entry& r) {
    bool lone = r.single != nullptr && r.object->transform().parent() == nullptr &&
                raw_key(*r.single, r.single_kind) == r.raw;
    // A lone collider's fields stand for its key: its part is not read at all.
    for (Part* p : lone ? std::span<Part* const>() : std::span<Part* const>(r.parts)) {
        ShapeKey k = key_of(*p, r);
        if (k == p->key)
            continue;
        if (k.trigger != p->key.trigger) {
            p->key.trigger = k.trigger;
            queue_part(*p);
        } else {
            queue_build(r);
        }
        return true;
    }
    if (r.kind == Kind::Controller) {
        if (capsule_key(*r.controller) == r.capsule && r.controller->layer == r.set_layer)
            return false;
        queue_build(r);
        return true;
    }
    if (r.kind != Kind::Body)
        return false;
    BodyParams now = params_of(*r.body);
    if (now == r.params)
        return false;
    if (now.kinematic != r.params.kinematic) {
        queue_build(r);
        return true;
    }
    r.params = now;
    apply_params(r, *r.rigid());
    return false;
}

void PhysicsWorld::Impl::sync_all() {
    due.clear();
    for (size_t i = 0; i < records.size(); ++i)
        if (sleeping[i] == 0 || (i + step_count) % kSleeperPollSteps == 0)
            due.push_back(records[i]);
    // Each look reads a record and the components, object and Bullet body it points to, all in
    // different places: the record a few looks ahead is fetched first, then what it points to.
    constexpr size_t kRecordAhead = 8;
    constexpr size_t kTargetsAhead = 4;
    for (size_t k = 0; k < due.size(); ++k) {
        if (k + kRecordAhead < due.size())
            prefetch_lines(due[k + kRecordAhead], 0, 3);
        if (k + kTargetsAhead < due.size()) {
            const Entry& next = *due[k + kTargetsAhead];
            prefetch_lines(next.object, 0, 3);
            prefetch_lines(next.body, 0, 2);
            prefetch_lines(next.single, 0, 2);
            prefetch_body_state(next.bt_object.get());
        }
        sync_before_step(*due[k]);
    }
}

void PhysicsWorld::Impl::sync_before_step(Entry& r) {
    if (!r.bt_object)
        return;
    bool want = wanted(r);
    if (want != r.in_world) {
        if (want) {
            r.pose = Pose{Vec3(std::numeric_limits<float>::quiet_NaN()), quat_identity()};
            add_to_world(r);
        } else {
            remove_from_world(r);
        }
    }
    if (!r.in_world || changed(r))
        return;
    Pose now = pose_of(*r.object);
    switch (r.kind) {
    case Kind::Static:
    case Kind::AttachedTrigger:
        if (now != r.pose) {
            r.pose = now;
            r.bt_object->setWorldTransform(collider_transform(r));
            world.updateSingleAabb(r.bt_object.get());
        }
        break;
    case Kind::Body:
        sync_body(r, now);
        break;
    case Kind::Controller:
        if (now != r.pose)
            place_controller(r);
        break;
    }
}

void PhysicsWorld::Impl::sync_body(Entry& r, const Pose& now) {
    btRigidBody& body = *r.rigid();
    r.synced_for = step_count + 1;
    if (now != r.pose) {
        r.pose = now;
        if (r.params.kinematic) {
            r.motion_state->target = body_transform(r);
        } else {
            // Moved by the game's code: a teleport that keeps the velocity.
            body.setCenterOfMassTransform(body_transform(r));
            wake(r);
            refresh_bounds(r);
        }
    }
    bool awake = body.isActive();
    sleeping[r.index] = awake ? 0 : 1;
    r.velocity_before = awake ? to_vec(body.getLinearVelocity()) : Vec3(0.0f);
}

void PhysicsWorld::Impl::place_controller(Entry& r) {
    Pose now = pose_of(*r.object);
    if (now == r.pose && r.placed)
        return;
    r.pose = now;
    if (!r.bt_object)
        return;
    r.placed = true;
    if (!r.moved) {
        r.moved = true;
        moved_controllers.push_back(&r);
    }
    btTransform t = to_bt(r.pose.position + capsule_of(*r.controller).offset, quat_identity());
    r.bt_object->setWorldTransform(t);
    r.solid->setWorldTransform(t);
    if (r.in_world) {
        world.updateSingleAabb(r.bt_object.get());
        world.updateSingleAabb(r.solid.get());
    }
}

void PhysicsWorld::Impl::refresh_bounds(Entry& r) {
    if (r.in_world && !r.loose)
        world.updateSingleAabb(r.bt_object.get());
}

void PhysicsWorld::Impl::wake(Entry& r) {
    r.rigid()->activate(true);
    r.rigid()->setUserIndex2(1);
    sleeping[r.index] = 0;
}

} // namespace engine
