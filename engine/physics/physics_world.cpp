// Placeholder until bodies are simulated on Bullet: stepping and queries find nothing.
#include "engine/physics/physics_world.h"

namespace engine {

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(&scene) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::step(float) { (void)scene_; }
void PhysicsWorld::set_gravity(const Vec3& g) { gravity_ = g; }

std::vector<SweepHit> PhysicsWorld::box_sweep_all(const Vec3&, const Vec3&, const Quat&, const Vec3&,
                                                  float, bool) {
    return {};
}

std::optional<RayHit> PhysicsWorld::raycast(const Vec3&, const Vec3&, float, bool) { return {}; }

} // namespace engine
