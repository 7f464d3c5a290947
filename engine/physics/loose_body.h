// A dynamic body without colliders is stepped here rather than by Bullet's world: it can touch
// nothing, so it stays out of the broadphase altogether (no bounds to update, no tree to walk, no
// pair to refuse) and only falls and turns, as it would in the world. Internal to the physics
// world: only its step includes it.
#pragma once

#include <btBulletDynamicsCommon.h>

namespace engine::physics_detail {

// One fixed step in the order the dynamics world keeps for a body alone in its island: gravity,
// damping, velocities from the step's forces (and the gyroscopic term), the new pose, then the
// sleeping timer. The step's forces are used up.
inline void step_loose_body(btRigidBody& body, btScalar dt) {
    if (!body.isActive())
        return;
    body.applyGravity();
    body.applyDamping(dt);
    btVector3 gyroscopic(0, 0, 0);
    if ((body.getFlags() & BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY) != 0)
        gyroscopic = body.computeGyroscopicImpulseImplicit_Body(dt);
    body.integrateVelocities(dt);
    body.setAngularVelocity(body.getAngularVelocity() + gyroscopic * body.getAngularFactor());
    btTransform next;
    body.predictIntegratedTransform(dt, next);
    body.proceedToTransform(next);
    body.clearForces();
    body.updateDeactivation(dt);
    if (body.wantsSleeping()) {
        body.setActivationState(ISLAND_SLEEPING);
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    } else if (body.getActivationState() != DISABLE_DEACTIVATION) {
        body.setActivationState(ACTIVE_TAG);
    }
}

} // namespace engine::physics_detail
