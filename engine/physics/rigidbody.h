// A simulated body. Its shape is the object's collider(s), and those of its descendants that have
// no body of their own; without a collider it has none and only moves under forces. Kinematic
// bodies are moved by the code and push dynamic ones. A dynamic body writes its pose back to the
// object's transform after each physics step; setting the transform from code teleports it.
#pragma once

#include "engine/core/class_registry.h"
#include "engine/core/component.h"
#include "engine/math/types.h"

namespace engine {

// Continuous force: dv = F * step / mass at the next physics step. Impulse: dv = F / mass now.
enum class ForceMode { Force, Impulse };

class Rigidbody : public Component {
public:
    float mass = 1.0f;
    bool is_kinematic = false;
    bool use_gravity = true;
    float drag = 0.0f;
    float angular_drag = 0.05f;
    bool freeze_rotation = false;
    // Swept against what it could pass through in one step (a thrown hammer and a thin wall).
    // Debris that may fly through things turns it off: sweeping costs more than the body.
    bool continuous_collision = true;
    // Seconds at rest before the body sleeps; at most the physics engine's own 2.
    float sleep_delay = 2.0f;

    static void describe(ClassInfo<Rigidbody>& c);

    Vec3 velocity() const;
    void set_velocity(const Vec3& v);
    Vec3 angular_velocity() const;
    void set_angular_velocity(const Vec3& w);
    void add_force(const Vec3& force, ForceMode mode = ForceMode::Force);
    // A force applied at a world point: it also turns the body.
    void add_force_at_position(const Vec3& force, const Vec3& point,
                               ForceMode mode = ForceMode::Force);
    // No effect beyond radius; otherwise force * (1 - d / radius) from the centre toward the
    // closest point of the body's collider (its centre of mass when the centre is inside), applied
    // at that point; radius 0 means full strength everywhere.
    void add_explosion_force(float force, const Vec3& center, float radius,
                             ForceMode mode = ForceMode::Force);
    // Moves a kinematic body (or teleports a dynamic one) to a world position.
    void move_position(const Vec3& p);

    Vec3 world_center_of_mass() const;
    // Resting bodies sleep until something touches or pushes them.
    bool is_sleeping() const;
    void wake_up();

    void awake() override;
    void on_destroy() override;
    void inspect(nlohmann::json& out) const override;

    // Owned by the physics world; opaque to everything else.
    void* body_handle = nullptr;
};

} // namespace engine
