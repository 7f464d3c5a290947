// A body's velocities, forces, impulses, explosions, teleports and waking.
#include "engine/physics/world_impl.h"

#include <algorithm>
#include <limits>

#include "engine/core/object.h"
#include "engine/physics/closest_point.h"

namespace engine {

Entry* PhysicsWorld::Impl::body_record(const Rigidbody& b) {
    prepare();
    auto* r = static_cast<Entry*>(b.body_handle);
    return r != nullptr && r->bt_object ? r : nullptr;
}

std::vector<PhysicsWorld::Impl::PartGeometry>
PhysicsWorld::Impl::geometry_of(const Entry& r) const {
    std::vector<PartGeometry> out;
    const btTransform& t = r.bt_object->getWorldTransform();
    for (size_t i = 0; i < r.shape_parts.size(); ++i) {
        btTransform child = r.compound ? t * r.compound_shape->getChildTransform(int(i)) : t;
        out.push_back(PartGeometry{&r.shape_parts[i]->key, to_vec(child.getOrigin()),
                                   glm::normalize(to_quat(child.getRotation()))});
    }
    return out;
}
PhysicsWorld::BodyState PhysicsWorld::body_state(const Rigidbody& b) {
    BodyState s;
    Entry* r = impl_->body_record(b);
    if (r == nullptr) {
        s.center_of_mass = b.object().transform().position();
        return s;
    }
    btRigidBody& body = *r->rigid();
    s.velocity = to_vec(body.getLinearVelocity());
    s.angular_velocity = to_vec(body.getAngularVelocity());
    s.center_of_mass = to_vec(body.getCenterOfMassPosition());
    s.sleeping = r->dynamic() && !body.isActive();
    return s;
}

void PhysicsWorld::set_body_velocity(Rigidbody& b, const Vec3& v) {
    Entry* r = impl_->body_record(b);
    if (r == nullptr || !r->dynamic())
        return;
    r->rigid()->setLinearVelocity(to_bt(v));
    impl_->wake(*r);
}

void PhysicsWorld::set_body_angular_velocity(Rigidbody& b, const Vec3& w) {
    Entry* r = impl_->body_record(b);
    if (r == nullptr || !r->dynamic() || r->params.freeze_rotation)
        return;
    r->rigid()->setAngularVelocity(to_bt(w));
    impl_->wake(*r);
}

void PhysicsWorld::push_body(Rigidbody& b, const Vec3& force, const std::optional<Vec3>& point,
                             ForceMode mode) {
    Entry* r = impl_->body_record(b);
    if (r == nullptr || !r->dynamic())
        return;
    btRigidBody& body = *r->rigid();
    btVector3 f = to_bt(force);
    btVector3 rel(0, 0, 0);
    if (point)
        rel = to_bt(*point) - body.getCenterOfMassPosition();
    if (mode == ForceMode::Impulse)
        body.applyImpulse(f, rel);
    else
        body.applyForce(f, rel);
    impl_->wake(*r);
}

void PhysicsWorld::explode_body(Rigidbody& b, float force, const Vec3& center, float radius,
                                ForceMode mode) {
    Entry* r = impl_->body_record(b);
    if (r == nullptr || !r->dynamic())
        return;
    Vec3 com = to_vec(r->rigid()->getCenterOfMassPosition());
    Vec3 target = com;
    float best = std::numeric_limits<float>::max();
    bool inside = false;
    for (const Impl::PartGeometry& g : impl_->geometry_of(*r)) {
        const ShapeKey& k = *g.key;
        ClosestPoint cp;
        switch (k.kind) {
        case ShapeKind::Box:
            cp = closest_point_on_box(center, g.center, g.rotation, k.dims * 0.5f);
            break;
        case ShapeKind::Sphere:
            cp = closest_point_on_sphere(center, g.center, k.dims.x);
            break;
        case ShapeKind::Capsule:
            cp = closest_point_on_capsule(center, g.center, g.rotation, k.dims.x,
                                          std::max(0.0f, k.dims.y * 0.5f - k.dims.x));
            break;
        }
        if (cp.inside) {
            inside = true;
            break;
        }
        float d = glm::length(cp.point - center);
        if (d < best) {
            best = d;
            target = cp.point;
        }
    }
    if (inside)
        target = com;
    Vec3 delta = target - center;
    float d = glm::length(delta);
    if (radius > 0.0f && d >= radius)
        return;
    if (d <= 1e-6f) // no direction to push along
        return;
    float strength = radius > 0.0f ? force * (1.0f - d / radius) : force;
    push_body(b, delta / d * strength, target, mode);
}

void PhysicsWorld::teleport_body(Rigidbody& b) {
    Impl& w = *impl_;
    Entry* r = w.body_record(b);
    if (r == nullptr)
        return;
    r->pose = pose_of(*r->object);
    btRigidBody& body = *r->rigid();
    if (r->params.kinematic) {
        r->motion_state->target = w.body_transform(*r);
        body.setWorldTransform(r->motion_state->target);
    } else {
        body.setCenterOfMassTransform(w.body_transform(*r));
        impl_->wake(*r);
    }
    w.refresh_bounds(*r);
}

void PhysicsWorld::wake_body(Rigidbody& b) {
    Entry* r = impl_->body_record(b);
    if (r != nullptr && r->dynamic())
        impl_->wake(*r);
}

} // namespace engine
