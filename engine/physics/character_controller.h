// A character's capsule moved by collide-and-slide: the move stops at what it touches and slides
// along it; grounded when the last move touched ground below. Calls on_controller_hit() of the
// object's components for each collider touched during a move, after the move.
//
// It is a Collider, so that what it touches can name it: triggers it walks into receive it in
// on_trigger_enter(), objects it touches receive it in Collision::collider, and box sweeps report
// it. Its capsule is always upright; `center` (the Collider field) places it relative to the
// object's position, which is the character's feet.
#pragma once

#include "engine/core/class_registry.h"
#include "engine/math/types.h"
#include "engine/physics/collider.h"

namespace engine {

class CharacterController : public Collider {
public:
    CharacterController() { center = Vec3(0.0f, 1.0f, 0.0f); }

    float height = 2.0f;
    float radius = 0.5f;
    float slope_limit = 45.0f; // degrees: steeper surfaces are walls
    float step_offset = 0.3f;  // ledges up to this height are stepped onto
    float skin_width = 0.02f;  // the gap kept between the capsule and what it rests against

    static void describe(ClassInfo<CharacterController>& c);

    // Moves by `motion` (world units) now; returns the motion actually made. The controller does
    // not collide with triggers, is not pushed by dynamic bodies and does not push them.
    Vec3 move(const Vec3& motion);
    bool is_grounded() const { return grounded_; }
    // The velocity of the last move (motion made / frame step).
    Vec3 velocity() const { return velocity_; }

    void awake() override;
    void on_destroy() override;
    void inspect(nlohmann::json& out) const override;

    // Owned by the physics world; opaque to everything else.
    void* shape_handle = nullptr;

private:
    bool grounded_ = false;
    Vec3 velocity_{0.0f};
};

} // namespace engine
