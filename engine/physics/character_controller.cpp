// CharacterController: a move is the slide of slide_move.h over the world's capsule sweeps; the
// colliders touched are told to the object's own components once the move is over.
#include "engine/physics/character_controller.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/contact.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/slide_move.h"

namespace engine {

namespace {

// Holds the collider through a Ref, since the hooks that run while the list is walked may destroy
// it; tell_hits checks it again before each call.
struct Touched {
    Ref<Collider> collider;
    SlideTouch touch;
};

// Once per collider, the first touch of each.
std::vector<Touched> first_touches(const std::vector<SlideTouch>& touches) {
    // A linear scan keeps the order of contact: touches of A, B, A give A, B, with A's point and
    // normal taken from its first touch.
    std::vector<Touched> out;
    for (const SlideTouch& t : touches) {
        bool seen = false;
        for (const Touched& o : out)
            seen = seen || o.collider.get() == t.collider;
        if (!seen)
            out.push_back(Touched{Ref<Collider>(t.collider), t});
    }
    return out;
}

void tell_hits(Scene& scene, Object& self, const std::vector<Touched>& touched) {
    if (touched.empty())
        return;
    // A snapshot, because a hook may add or remove components while the loop runs. A component
    // added by a hook does not hear of this move's hits.
    std::vector<Ref<Component>> listeners;
    for (const auto& c : self.components())
        if (!c->destroying())
            listeners.emplace_back(c.get());
    for (const Touched& t : touched) {
        for (Ref<Component>& ref : listeners) {
            Component* c = ref.get();
            Collider* collider = t.collider.get();
            // Checked for each pair, as an earlier hook may have destroyed either side or made the
            // component inactive.
            if (c == nullptr || collider == nullptr || !c->is_active())
                continue;
            ControllerHit hit;
            hit.collider = collider;
            hit.rigidbody = collider->attached_rigidbody();
            hit.object = &collider->object();
            // For a collider on a child of a body, `object` is the child and `body_object` the
            // ancestor that carries the Rigidbody.
            hit.body_object = hit.rigidbody != nullptr ? &hit.rigidbody->object() : hit.object;
            hit.point = t.touch.point;
            hit.normal = t.touch.normal;
            hit.move_direction = t.touch.direction;
            hit.move_length = t.touch.travelled;
            scene.run_hook(*c, "on_controller_hit", [&] { c->on_controller_hit(hit); });
        }
    }
}

} // namespace

void CharacterController::describe(ClassInfo<CharacterController>& c) {
    c.field("center", &CharacterController::center)
        .field("height", &CharacterController::height)
        .field("radius", &CharacterController::radius)
        .field("slopeLimit", &CharacterController::slope_limit)
        .field("stepOffset", &CharacterController::step_offset)
        .field("skinWidth", &CharacterController::skin_width)
        .field("layer", &CharacterController::layer);
}

// Replaces Collider::awake() without calling it, so the capsule joins the world as a controller
// and not as an ordinary collider.
void CharacterController::awake() {
    scene().physics().add_controller(*this);
}

void CharacterController::on_destroy() {
    if (shape_handle != nullptr)
        scene().physics().remove_controller(*this);
}

Vec3 CharacterController::move(const Vec3& motion) {
    if (shape_handle == nullptr || !is_active())
        return Vec3(0.0f);
    Scene& s = scene();
    PhysicsWorld& world = s.physics();
    // The game may have moved the object since the last move (a jump's lift, a teleport).
    world.place_controller(*this);
    Transform& t = transform();
    Vec3 feet = t.position();
    Vec3 offset = t.rotation() * (center * t.lossy_scale());
    Vec3 start = feet + offset;
    // The sweeps stay within the motion and the step up and down, give or take a few skins
    // backed off (a sweep leaving the region walks the broadphase itself); the depenetration
    // test shares the region's walk.
    float reach =
        glm::length(motion) + std::max(step_offset, 0.0f) + 4.0f * std::max(skin_width, 0.0f);
    world.begin_controller_sweeps(*this, start, reach);
    start += world.controller_depenetration(*this, start);

    SlideSettings settings;
    settings.skin = std::max(skin_width, 0.0f);
    settings.min_ground_normal_y = std::cos(glm::radians(slope_limit));
    settings.step_offset = std::max(step_offset, 0.0f);
    Vec3 scale = glm::abs(t.lossy_scale());
    settings.half_height =
        std::max(std::abs(height) * scale.y, 2.0f * std::abs(radius) * std::max(scale.x, scale.z)) *
        0.5f;
    settings.may_step = grounded_;
    SlideSweep sweep = [&](const Vec3& from, const Vec3& to) -> std::optional<SlideContact> {
        auto hit = world.sweep_controller(*this, from, to);
        if (!hit)
            return std::nullopt;
        return SlideContact{hit->collider, hit->point, hit->normal, hit->ground_normal,
                            hit->fraction};
    };
    SlideResult result = slide_move(start, motion, settings, sweep);
    world.end_controller_sweeps();

    t.set_position(result.end - offset);
    world.place_controller(*this);
    Vec3 moved = t.position() - feet;
    grounded_ = result.grounded;
    float dt = delta_time();
    velocity_ = dt > 0.0f ? moved / dt : Vec3(0.0f);
    Ref<Object> self(&object());
    std::vector<Touched> touched = first_touches(result.touches);
    if (Object* o = self.get())
        tell_hits(s, *o, touched);
    return moved;
}

void CharacterController::inspect(nlohmann::json& out) const {
    out["grounded"] = grounded_;
    out["controller_velocity"] = nlohmann::json::array({velocity_.x, velocity_.y, velocity_.z});
}

} // namespace engine
