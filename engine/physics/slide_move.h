// Collide-and-slide for an upright capsule, in three passes: up (a jump, and the step offset when
// trying a step), sideways (sliding along what it meets; contacts steeper than the slope limit act
// as vertical walls), and down (stopping on walkable ground, sliding down steeper slopes). A move
// blocked by a wall is tried again raised by the step offset, and kept only if it lands on walkable
// ground whose contact is no higher above the capsule's bottom than the step offset, and got
// further. After Quake III's slide move and Fauerby's collision response: several sweeps, the
// remaining motion clipped against each plane hit, creases followed, a skin kept between the
// capsule and what it touches.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "engine/math/types.h"

namespace engine {

class Collider;

struct SlideContact {
    Collider* collider = nullptr;
    Vec3 point{0.0f};
    Vec3 normal{0.0f, 1.0f, 0.0f}; // of the contact: what the capsule slides along
    // Of the surface under the contact point: a box's most upward face there, so that the round
    // bottom resting on a ledge's edge stands on the ledge's top.
    Vec3 ground_normal{0.0f, 1.0f, 0.0f};
    float fraction = 1.0f; // of the swept motion
};

// The closest blocking contact of the capsule moved between two centres, if any.
using SlideSweep = std::function<std::optional<SlideContact>(const Vec3& from, const Vec3& to)>;

struct SlideSettings {
    float skin = 0.02f;
    float min_ground_normal_y = 0.7071f; // cos(slope limit)
    float step_offset = 0.3f;
    float half_height = 1.0f; // from the capsule's centre to its bottom
    bool may_step = true;     // the character stood on the ground before this move
};

struct SlideTouch {
    Collider* collider = nullptr;
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    Vec3 direction{0.0f}; // unit direction of the sweep that touched it
    float travelled = 0.0f;
};

struct SlideResult {
    Vec3 end{0.0f};
    bool grounded = false;
    std::vector<SlideTouch> touches; // in the order met; a collider may appear more than once
};

SlideResult slide_move(const Vec3& start, const Vec3& motion, const SlideSettings& settings,
                       const SlideSweep& sweep);

} // namespace engine
