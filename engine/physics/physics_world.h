// The physics of one scene on Bullet, stepped by the engine in fixed steps of 0.02 s. Contact-begin
// and trigger-enter events come from comparing each step's contact pairs with the previous step's,
// and are delivered to the components of both objects after the step.
//
// Colliders, bodies and character controllers join when their component awakes and leave in its
// on_destroy(); their Bullet objects are built at the next step or query, so that fields set right
// after add_component() are in place. See docs/architecture.md, "Physics".
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/math/types.h"
#include "engine/physics/queries.h"
#include "engine/physics/rigidbody.h"

namespace engine {

class Scene;
class Collider;
class CharacterController;

class PhysicsWorld {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // One fixed step: the game's transform changes are taken in, Bullet steps, dynamic bodies
    // write their poses back, then contact and trigger events are delivered.
    void step(float dt);

    Vec3 gravity() const { return gravity_; }
    void set_gravity(const Vec3& g);

    // Collision layers: every collider has one (0..31); all pairs of layers collide until told
    // otherwise. Pairs of layers that do not collide never meet in the broadphase, so they cost no
    // narrow phase and make no contact events. Controllers are blocked only by the layers theirs
    // collides with. Out-of-range layers are logged as errors and change nothing.
    static constexpr int kLayers = 32;
    static constexpr uint32_t kAllLayers = ~0u;
    void set_layers_collide(int a, int b, bool collide);
    bool layers_collide(int a, int b) const;

    // Queries see every layer unless given a mask of layers (bit n for layer n).
    //
    // Every collider that a box (half extents, orientation) swept from `center` along
    // `direction` for `distance` touches, nearest first, each once; triggers included when asked.
    std::vector<SweepHit> box_sweep_all(const Vec3& center, const Vec3& half_extents,
                                        const Quat& orientation, const Vec3& direction,
                                        float distance, bool include_triggers = false,
                                        uint32_t layers = kAllLayers);
    // Every collider overlapping the box, in creation order, with distance 0.
    std::vector<SweepHit> overlap_box(const Vec3& center, const Vec3& half_extents,
                                      const Quat& orientation, bool include_triggers = false,
                                      uint32_t layers = kAllLayers);
    // The closest collider along the ray.
    std::optional<RayHit> raycast(const Vec3& origin, const Vec3& direction, float distance,
                                  bool include_triggers = false, uint32_t layers = kAllLayers);

    // Bullet collision objects in the world (a character controller has two); for tests.
    size_t collision_object_count();
    // Pairs of collision objects whose bounds overlap and that may collide; for tests.
    size_t broadphase_pair_count();

private:
    friend class Collider;
    friend class Rigidbody;
    friend class CharacterController;
    struct Impl;

    void add_collider(Collider& c);
    void remove_collider(Collider& c);
    void add_body(Rigidbody& b);
    void remove_body(Rigidbody& b);
    void add_controller(CharacterController& c);
    void remove_controller(CharacterController& c);

    struct BodyState {
        Vec3 velocity{0.0f};
        Vec3 angular_velocity{0.0f};
        Vec3 center_of_mass{0.0f};
        bool sleeping = false;
    };
    BodyState body_state(const Rigidbody& b);
    void set_body_velocity(Rigidbody& b, const Vec3& v);
    void set_body_angular_velocity(Rigidbody& b, const Vec3& w);
    // At the centre of mass when `point` is empty.
    void push_body(Rigidbody& b, const Vec3& force, const std::optional<Vec3>& point,
                   ForceMode mode);
    void explode_body(Rigidbody& b, float force, const Vec3& center, float radius, ForceMode mode);
    void teleport_body(Rigidbody& b);
    void wake_body(Rigidbody& b);

    struct ControllerSweep {
        Collider* collider = nullptr;
        Vec3 point{0.0f};
        Vec3 normal{0.0f};
        Vec3 ground_normal{0.0f}; // a box's most upward face at the point; else the normal
        float fraction = 1.0f;
    };
    // The sweeps of one move, between these two calls, share one walk of the broadphase over the
    // region a move from `start` (a capsule centre) can reach within `reach` of it.
    void begin_controller_sweeps(const CharacterController& c, const Vec3& start, float reach);
    void end_controller_sweeps();
    // The closest blocking hit of the controller's capsule moved between two centres.
    std::optional<ControllerSweep> sweep_controller(const CharacterController& c, const Vec3& from,
                                                    const Vec3& to);
    // How far the capsule at `center` must move to leave the static and kinematic shapes it
    // overlaps.
    Vec3 controller_depenetration(const CharacterController& c, const Vec3& center);
    // Takes in the controller's transform (after a move, or before one).
    void place_controller(CharacterController& c);

    Scene* scene_;
    Vec3 gravity_{0.0f, -9.81f, 0.0f};
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
