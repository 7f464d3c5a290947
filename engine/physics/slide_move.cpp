// The collide-and-slide passes of a character controller's move.
#include "engine/physics/slide_move.h"

#include <algorithm>
#include <glm/glm.hpp>

namespace engine {

namespace {

constexpr int kMaxSweeps = 5;
constexpr float kTiny = 1e-5f;

enum class Pass { Up, Side, Down };

struct Attempt {
    Vec3 position{0.0f};
    bool grounded = false;
    bool blocked = false; // the sideways pass met a wall
    bool landed = false;  // the down pass's first contact was walkable ground
    Vec3 landing{0.0f};   // where that contact was
    std::vector<SlideTouch> touches;
};

// Removes the part of `v` that goes into the plane.
Vec3 clip(const Vec3& v, const Vec3& normal) {
    float into = glm::dot(v, normal);
    return into < 0.0f ? v - normal * into : v;
}

// Walls do not lift a character: their normal without its vertical part.
Vec3 wall_normal(const Vec3& n) {
    Vec3 flat(n.x, 0.0f, n.z);
    float len = glm::length(flat);
    return len > kTiny ? flat / len : n;
}

// Keeps `motion` out of every plane met so far; along the crease of two, stopped by three.
Vec3 respect_planes(Vec3 motion, const std::vector<Vec3>& planes) {
    if (planes.size() < 2)
        return motion;
    const Vec3& last = planes.back();
    for (size_t i = 0; i + 1 < planes.size(); ++i) {
        if (glm::dot(motion, planes[i]) >= -kTiny)
            continue;
        Vec3 crease = glm::cross(last, planes[i]);
        float len = glm::length(crease);
        if (len < kTiny)
            return Vec3(0.0f);
        crease /= len;
        motion = crease * glm::dot(crease, motion);
        for (size_t j = 0; j + 1 < planes.size(); ++j)
            if (j != i && glm::dot(motion, planes[j]) < -kTiny)
                return Vec3(0.0f);
        return motion;
    }
    return motion;
}

class Mover {
public:
    Mover(const SlideSettings& settings, const SlideSweep& sweep)
        : settings_(settings), sweep_(sweep) {}

    void pass(Attempt& a, Vec3 motion, Pass kind) const {
        const Vec3 wanted = motion;
        std::vector<Vec3> planes;
        for (int i = 0; i < kMaxSweeps; ++i) {
            float len = glm::length(motion);
            if (len < kTiny)
                return;
            Vec3 dir = motion / len;
            std::optional<SlideContact> hit = sweep_(a.position, a.position + motion);
            if (!hit) {
                a.position += motion;
                return;
            }
            // A skin short of the contact; backing off a little when already closer than that.
            float travel = std::max(-settings_.skin, hit->fraction * len - settings_.skin);
            a.position += dir * travel;
            a.touches.push_back(SlideTouch{hit->collider, hit->point, hit->normal, dir, travel});
            // Going down, what counts is the ground under the contact; going sideways, the
            // contact itself: a ledge's edge met from the side is a wall.
            Vec3 judged = kind == Pass::Down ? hit->ground_normal : hit->normal;
            bool walkable = judged.y >= settings_.min_ground_normal_y;
            Vec3 plane = hit->normal;
            if (kind == Pass::Down) {
                if (i == 0) {
                    a.landed = walkable;
                    a.landing = hit->point;
                }
                if (walkable) {
                    a.grounded = true;
                    return;
                }
            } else if (kind == Pass::Side && !walkable) {
                a.blocked = true;
                plane = wall_normal(hit->normal);
            }
            planes.push_back(plane);
            motion = respect_planes(clip(dir * (len - travel), plane), planes);
            if (glm::dot(motion, wanted) <= 0.0f)
                return;
        }
    }

    Attempt attempt(const Vec3& start, const Vec3& motion, float step) const {
        Attempt a;
        a.position = start;
        Vec3 side(motion.x, 0.0f, motion.z);
        float up = std::max(motion.y, 0.0f);
        float down = std::max(-motion.y, 0.0f);
        if (up + step > kTiny)
            pass(a, Vec3(0.0f, up + step, 0.0f), Pass::Up);
        // A ceiling takes away the step first: what was not risen is not dropped again.
        float stepped = std::clamp(a.position.y - start.y - up, 0.0f, step);
        if (glm::length(side) > kTiny)
            pass(a, side, Pass::Side);
        if (down + stepped > kTiny)
            pass(a, Vec3(0.0f, -(down + stepped), 0.0f), Pass::Down);
        return a;
    }

private:
    const SlideSettings& settings_;
    const SlideSweep& sweep_;
};

float horizontal_distance(const Vec3& a, const Vec3& b) {
    return glm::length(Vec2(b.x - a.x, b.z - a.z));
}

} // namespace

SlideResult slide_move(const Vec3& start, const Vec3& motion, const SlideSettings& settings,
                       const SlideSweep& sweep) {
    Mover mover(settings, sweep);
    Attempt plain = mover.attempt(start, motion, 0.0f);
    Attempt* chosen = &plain;
    Attempt stepped;
    if (plain.blocked && settings.may_step && settings.step_offset > 0.0f && motion.y <= 0.0f) {
        stepped = mover.attempt(start, motion, settings.step_offset);
        bool better = horizontal_distance(start, stepped.position) >
                      horizontal_distance(start, plain.position) + 1e-4f;
        float limit = start.y - settings.half_height + settings.step_offset + settings.skin;
        bool low_enough = stepped.landing.y <= limit + 1e-4f &&
                          stepped.position.y <= start.y + settings.step_offset + settings.skin;
        if (stepped.landed && better && low_enough)
            chosen = &stepped;
    }
    return SlideResult{chosen->position, chosen->grounded, std::move(chosen->touches)};
}

} // namespace engine
