// A character's capsule moved by collide-and-slide: the move stops at what it touches and slides
// along it; grounded when the last move touched ground below. Calls on_controller_hit() of the
// object's components for each collider touched during a move.
#pragma once

#include "engine/core/class_registry.h"
#include "engine/core/component.h"
#include "engine/math/types.h"

namespace engine {

class CharacterController : public Component {
public:
    float height = 2.0f;
    float radius = 0.5f;
    Vec3 center{0.0f, 1.0f, 0.0f}; // capsule centre relative to the object's position
    float slope_limit = 45.0f;      // degrees: steeper surfaces are walls
    float step_offset = 0.3f;       // ledges up to this height are stepped onto
    float skin_width = 0.02f;

    static void describe(ClassInfo<CharacterController>& c);

    // Moves by `motion` (world units) now; returns the motion actually made.
    Vec3 move(const Vec3& motion);
    bool is_grounded() const { return grounded_; }
    // The velocity of the last move (motion made / frame step).
    Vec3 velocity() const { return velocity_; }

    void awake() override;
    void on_destroy() override;
    void inspect(nlohmann::json& out) const override;

    void* shape_handle = nullptr;

private:
    bool grounded_ = false;
    Vec3 velocity_{0.0f};
};

} // namespace engine
