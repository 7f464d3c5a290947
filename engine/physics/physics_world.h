// The physics of one scene on Bullet, stepped by the engine in fixed steps of 0.02 s. Contact-begin
// and trigger-enter events come from comparing each step's contact pairs with the previous step's,
// and are delivered to the components of both objects after the step.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/math/types.h"
#include "engine/physics/queries.h"

namespace engine {

class Scene;

class PhysicsWorld {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void step(float dt);

    Vec3 gravity() const { return gravity_; }
    void set_gravity(const Vec3& g);

    // Every collider that a box (half extents, orientation) swept from `center` along
    // `direction` for `distance` touches, nearest first; triggers included when asked.
    std::vector<SweepHit> box_sweep_all(const Vec3& center, const Vec3& half_extents,
                                        const Quat& orientation, const Vec3& direction,
                                        float distance, bool include_triggers = false);
    std::optional<RayHit> raycast(const Vec3& origin, const Vec3& direction, float distance,
                                  bool include_triggers = false);

private:
    Scene* scene_;
    Vec3 gravity_{0.0f, -9.81f, 0.0f};
};

} // namespace engine
