// A record's Bullet objects: shapes from the shape cache, static and trigger objects, rigid bodies
// (compound shapes, centre of mass, mass and drag), a controller's two capsules; adding them to the
// world under their layers.
#include "engine/physics/world_impl.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/engine_core.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace engine {

ShapeKey PhysicsWorld::Impl::key_of(const Part& p, const Entry& r) const {
    const Collider& c = *p.collider;
    const Object& o = c.object();
    Vec3 scale = o.transform().lossy_scale();
    Vec3 s = glm::abs(scale);
    ShapeKey k;
    k.kind = p.kind;
    k.active = c.is_active();
    k.trigger = c.is_trigger;
    switch (p.kind) {
    case ShapeKind::Box:
        k.dims = glm::abs(static_cast<const BoxCollider&>(c).size) * s;
        break;
    case ShapeKind::Sphere:
        k.dims.x = std::abs(static_cast<const SphereCollider&>(c).radius) * largest(s);
        break;
    case ShapeKind::Capsule: {
        const auto& cap = static_cast<const CapsuleCollider&>(c);
        k.dims.x = std::abs(cap.radius) * std::max(s.x, s.z);
        k.dims.y = std::abs(cap.height) * s.y;
        break;
    }
    }
    k.offset = c.center * scale;
    k.layer = c.layer;
    if (&o != r.object) {
        Pose frame = pose_of(*r.object);
        Pose mine = pose_of(o);
        Quat inv = glm::inverse(frame.rotation);
        k.relative = Pose{inv * (mine.position - frame.position), inv * mine.rotation};
    }
    return k;
}

void PhysicsWorld::Impl::unbuild(Entry& r) {
    if (r.in_world)
        remove_from_world(r);
    r.bt_object.reset();
    r.solid.reset();
    r.motion_state.reset();
    r.compound_shape.reset();
    r.shapes.clear();
    r.solid_shape.reset();
    r.shape_parts.clear();
    r.compound = false;
    r.placed = false;
}

bool PhysicsWorld::Impl::wanted(const Entry& r) const {
    switch (r.kind) {
    case Kind::Static:
    case Kind::AttachedTrigger:
        return r.parts.front()->collider->is_active();
    case Kind::Body:
        return r.body->is_active();
    case Kind::Controller:
        return r.controller->is_active();
    }
    return false;
}

void PhysicsWorld::Impl::add_to_world(Entry& r) {
    if (r.in_world || !r.bt_object)
        return;
    // Bullet's group and mask: a pair of layers that do not collide never becomes a
    // broadphase pair. A body without colliders has neither and pairs with nothing.
    int group = r.collides ? int(1u << r.layer) : 0;
    int all = r.collides ? int(masks[size_t(r.layer)]) : 0;
    r.loose = r.dynamic() && !r.collides;
    if (r.loose) {
        // Not in Bullet's world at all: step_loose_body() moves it.
        r.loose_index = loose_bodies.size();
        loose_bodies.push_back(&r);
        sleeping[r.index] = 0;
        r.rigid()->setUserIndex2(1);
        r.rigid()->setGravity(r.params.gravity ? world.getGravity() : btVector3(0, 0, 0));
    } else if (r.kind == Kind::Body) {
        world.addRigidBody(r.rigid(), group, all);
        sleeping[r.index] = 0; // looked at in full at the next step
        r.rigid()->setUserIndex2(1);
    } else
        world.addCollisionObject(r.bt_object.get(), group, all);
    if (r.solid)
        world.addCollisionObject(r.solid.get(), group, all);
    r.in_world = true;
}

void PhysicsWorld::Impl::remove_from_world(Entry& r) {
    if (!r.in_world)
        return;
    sleeping[r.index] = 0;
    r.in_world = false;
    if (r.loose) {
        r.loose = false;
        Entry* last = loose_bodies.back();
        loose_bodies[r.loose_index] = last;
        last->loose_index = r.loose_index;
        loose_bodies.pop_back();
        return;
    }
    world.removeCollisionObject(r.bt_object.get());
    if (r.solid)
        world.removeCollisionObject(r.solid.get());
    r.in_world = false;
}

void PhysicsWorld::Impl::build(Entry& r) {
    btVector3 keep_velocity(0, 0, 0), keep_spin(0, 0, 0);
    if (r.kind == Kind::Body && r.bt_object) {
        keep_velocity = r.rigid()->getLinearVelocity();
        keep_spin = r.rigid()->getAngularVelocity();
    }
    unbuild(r);
    r.pose = pose_of(*r.object);
    bool lone = r.parts.size() == 1 && &r.parts.front()->collider->object() == r.object &&
                r.object->transform().parent() == nullptr;
    r.single = lone ? r.parts.front()->collider : nullptr;
    r.single_kind = lone ? r.parts.front()->kind : ShapeKind::Box;
    if (lone)
        r.raw = raw_key(*r.single, r.single_kind);
    switch (r.kind) {
    case Kind::Static:
    case Kind::AttachedTrigger:
        build_collider(r);
        break;
    case Kind::Body:
        build_body(r, keep_velocity, keep_spin);
        break;
    case Kind::Controller:
        build_controller(r);
        break;
    }
    r.layer = clamped_layer(r);
    if (wanted(r))
        add_to_world(r);
}

int PhysicsWorld::Impl::clamped_layer(Entry& r) const {
    const Collider* c = nullptr;
    if (r.kind == Kind::Controller)
        c = r.controller;
    else if (!r.shape_parts.empty())
        c = r.shape_parts.front()->collider;
    if (c == nullptr)
        return 0;
    if (r.kind == Kind::Controller)
        r.set_layer = c->layer;
    int32_t layer = c->layer;
    if (layer >= 0 && layer < PhysicsWorld::kLayers)
        return int(layer);
    owner.scene_->core().log().error("collider on \"" + c->object().name + "\": layer " +
                                     std::to_string(layer) + " is outside 0..31, clamped");
    return std::clamp(int(layer), 0, PhysicsWorld::kLayers - 1);
}

void PhysicsWorld::Impl::refilter() {
    for (auto& r : records) {
        if (!r->in_world || !r->collides)
            continue;
        const btBroadphaseProxy* proxy = r->bt_object->getBroadphaseHandle();
        if (proxy != nullptr && uint32_t(proxy->m_collisionFilterMask) == masks[size_t(r->layer)])
            continue;
        remove_from_world(*r);
        add_to_world(*r);
    }
}

void PhysicsWorld::Impl::build_collider(Entry& r) {
    Part& p = *r.parts.front();
    p.key = key_of(p, r);
    r.shapes.push_back(shape_cache.get(p.key.kind, p.key.dims));
    r.shape_parts.push_back(&p);
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(r.shapes.back().get());
    o->setWorldTransform(collider_transform(r));
    int flags = r.kind == Kind::Static ? btCollisionObject::CF_STATIC_OBJECT
                                       : btCollisionObject::CF_KINEMATIC_OBJECT;
    if (r.trigger)
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o->setCollisionFlags(flags);
    // Static objects sleep, as Bullet's static rigid bodies do: a resting body against one
    // then needs no narrow phase until something wakes it.
    o->setActivationState(r.kind == Kind::AttachedTrigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    o->setUserIndex2(r.kind == Kind::AttachedTrigger ? 1 : 0); // takes part in steps
    o->setUserPointer(&r);
    o->setUserIndex3(r.kind == Kind::Static ? kPairsStatic : kPairsByRecord);
    r.bt_object = ObjectPtr(o.release());
}

btTransform PhysicsWorld::Impl::collider_transform(const Entry& r) const {
    const Part& p = *r.parts.front();
    return to_bt(r.pose.position + r.pose.rotation * p.key.offset, r.pose.rotation);
}

btTransform PhysicsWorld::Impl::body_transform(const Entry& r) const {
    return to_bt(r.pose.position + r.pose.rotation * r.com, r.pose.rotation);
}

void PhysicsWorld::Impl::build_body(Entry& r, const btVector3& velocity, const btVector3& spin) {
    r.params = params_of(*r.body);
    // Each active part's centre in the body's axes; the centre of mass weighs them by volume.
    std::vector<Vec3>& centres = scratch_centres; // no allocation per body built
    centres.clear();
    float total = 0.0f;
    Vec3 weighted{0.0f};
    for (Part* p : r.parts) {
        p->key = key_of(*p, r);
        if (!p->key.active)
            continue;
        Vec3 c = p->key.relative.position + p->key.relative.rotation * p->key.offset;
        float v = volume_of(p->key);
        r.shape_parts.push_back(p);
        centres.push_back(c);
        weighted += c * v;
        total += v;
    }
    r.com = Vec3(0.0f);
    if (!centres.empty()) {
        Vec3 mean{0.0f};
        for (const Vec3& c : centres)
            mean += c;
        r.com = total > 0.0f ? weighted / total : mean / float(centres.size());
    }
    btCollisionShape* shape = nullptr;
    bool turned_child = r.shape_parts.size() == 1 &&
                        r.shape_parts.front()->key.relative.rotation != quat_identity();
    if (r.shape_parts.empty()) {
        r.shapes.push_back(shape_cache.get(ShapeKind::Sphere, Vec3(0.01f, 0.0f, 0.0f)));
        shape = r.shapes.back().get();
    } else if (r.shape_parts.size() == 1 && !turned_child) {
        const ShapeKey& k = r.shape_parts.front()->key;
        r.shapes.push_back(shape_cache.get(k.kind, k.dims));
        shape = r.shapes.back().get();
    } else {
        r.compound = true;
        r.compound_shape = std::make_unique<btCompoundShape>();
        for (size_t i = 0; i < r.shape_parts.size(); ++i) {
            const ShapeKey& k = r.shape_parts[i]->key;
            r.shapes.push_back(shape_cache.get(k.kind, k.dims));
            btTransform t = to_bt(centres[i] - r.com, r.shape_parts[i]->key.relative.rotation);
            r.compound_shape->addChildShape(t, r.shapes.back().get());
        }
        shape = r.compound_shape.get();
    }
    bool kinematic = r.params.kinematic;
    float mass = kinematic ? 0.0f : std::max(r.params.mass, 1e-4f);
    btVector3 inertia(0, 0, 0);
    if (!kinematic)
        shape->calculateLocalInertia(mass, inertia);
    btTransform start = body_transform(r);
    btMotionState* ms = nullptr;
    if (kinematic) {
        r.motion_state = std::make_unique<KinematicTarget>(start);
        ms = r.motion_state.get();
    }
    btRigidBody::btRigidBodyConstructionInfo info(mass, ms, shape, inertia);
    info.m_startWorldTransform = start;
    r.bt_object = ObjectPtr(body_store.make(info), ObjectDelete{&body_store});
    btRigidBody* body = r.rigid();
    body->setUserPointer(&r);
    body->setUserIndex2(1);
    body->setUserIndex3(kinematic ? kPairsByRecord : kPairsDynamic);
    // A body without colliders touches nothing: no broadphase pair (see add_to_world), no
    // contact response, no continuous collision sweeps; it still falls and keeps its velocity.
    r.collides = !r.shape_parts.empty();
    if (!r.collides)
        body->setCollisionFlags(body->getCollisionFlags() |
                                btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (kinematic) {
        body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        body->setActivationState(DISABLE_DEACTIVATION);
    } else {
        body->setLinearVelocity(velocity);
        body->setAngularVelocity(spin);
        apply_params(r, *body);
    }
}

void PhysicsWorld::Impl::apply_params(Entry& r, btRigidBody& body) {
    const BodyParams& p = r.params;
    float mass = std::max(p.mass, 1e-4f);
    btVector3 inertia(0, 0, 0);
    body.getCollisionShape()->calculateLocalInertia(mass, inertia);
    body.setMassProps(mass, inertia);
    body.updateInertiaTensor();
    body.setDamping(damping_of(p.drag), damping_of(p.angular_drag));
    body.setAngularFactor(p.freeze_rotation ? 0.0f : 1.0f);
    if (p.freeze_rotation)
        body.setAngularVelocity(btVector3(0, 0, 0));
    int flags = body.getFlags();
    if (p.gravity) {
        body.setFlags(flags & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(world.getGravity());
    } else {
        body.setFlags(flags | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    if (r.collides && p.continuous)
        enable_ccd(body);
    else
        body.setCcdMotionThreshold(0.0f);
}

void PhysicsWorld::Impl::enable_ccd(btRigidBody& body) {
    btVector3 lo, hi;
    body.getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
    btVector3 size = hi - lo;
    float smallest = float(std::min(size.x(), std::min(size.y(), size.z())));
    body.setCcdMotionThreshold(0.5f * smallest);
    body.setCcdSweptSphereRadius(0.4f * smallest);
}

PhysicsWorld::Impl::Capsule PhysicsWorld::Impl::capsule_of(const CharacterController& c) {
    Vec3 scale = c.object().transform().lossy_scale();
    Vec3 s = glm::abs(scale);
    Capsule cap;
    cap.offset = c.object().transform().rotation() * (c.center * scale);
    cap.radius = std::max(std::abs(c.radius) * std::max(s.x, s.z), 1e-3f);
    cap.cylinder = std::max(0.0f, std::abs(c.height) * s.y - 2.0f * cap.radius);
    return cap;
}

Vec3 PhysicsWorld::Impl::capsule_key(const CharacterController& c) {
    Capsule cap = capsule_of(c);
    return Vec3(cap.radius, cap.cylinder, c.skin_width);
}

void PhysicsWorld::Impl::build_controller(Entry& r) {
    const CharacterController& c = *r.controller;
    Capsule cap = capsule_of(c);
    r.capsule = capsule_key(c);
    float grow = kSensorSkins * std::max(c.skin_width, 0.0f);
    float sensor_radius = cap.radius + grow;
    r.shapes.push_back(shape_cache.get(
        ShapeKind::Capsule, Vec3(sensor_radius, cap.cylinder + 2.0f * sensor_radius, 0.0f)));
    r.solid_shape = shape_cache.get(ShapeKind::Capsule,
                                    Vec3(cap.radius, cap.cylinder + 2.0f * cap.radius, 0.0f));
    btTransform t = to_bt(r.pose.position + cap.offset, quat_identity());
    auto sensor = std::make_unique<btCollisionObject>();
    sensor->setCollisionShape(r.shapes.back().get());
    sensor->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                              btCollisionObject::CF_NO_CONTACT_RESPONSE);
    sensor->setActivationState(DISABLE_DEACTIVATION);
    sensor->setWorldTransform(t);
    sensor->setUserPointer(&r);
    sensor->setUserIndex2(1);
    auto solid = std::make_unique<btCollisionObject>();
    solid->setCollisionShape(r.solid_shape.get());
    solid->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
    // Asleep, as a static object is: Bullet would otherwise wake every resting body whose
    // bounds come near a walking character. Loose bodies resting on it are woken when it moves
    // (see scan_contacts) or leaves them (TrackingDispatcher).
    solid->setActivationState(ISLAND_SLEEPING);
    solid->setWorldTransform(t);
    solid->setUserPointer(&r);
    solid->setUserIndex(kSolidRole);
    solid->setUserIndex2(1);
    r.bt_object = ObjectPtr(sensor.release());
    r.solid = std::move(solid);
    r.placed = true;
}

} // namespace engine
