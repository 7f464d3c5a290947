// The drawn motion of a voxel character's body: layers of Euler offsets (stride, dash, air,
// attack swing) added up per organ and put on top of each organ's rest rotation.
#include "game/characters/character_pose.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/anim/animator.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/math/rotation.h"
#include "game/characters/character_behaviour.h"
#include "game/util/number_cast.h"
#include "game/characters/weapon.h"

namespace TarkelVoxel {

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
// Below this a fading layer is dropped, so the rest pose comes back exactly.
constexpr float kNegligibleWeight = 1e-3f;
// A hand-set animator may hold a zero rate; the character never writes one below 2.4.
constexpr float kSlowestAttackRate = 0.1f;

// Parameters the animator does not declare read as rest, without a warning: a pose may sit on a
// body whose animator drives only some of them.
float float_parameter(const engine::Animator& a, const char* name) {
    if (!a.has_parameter(name))
        return 0.0f;
    float v = a.get_float(name);
    return std::isfinite(v) ? v : 0.0f;
}

bool bool_parameter(const engine::Animator& a, const char* name, bool absent = false) {
    return a.has_parameter(name) ? a.get_bool(name) : absent;
}

// Eases a weight toward its target at the same pace whatever the frame step.
float ease(float weight, float target, float dt, float blend_time) {
    float k = blend_time > 0.0f ? 1.0f - std::exp(-dt / blend_time) : 1.0f;
    float w = weight + (target - weight) * k;
    return std::abs(w - target) < kNegligibleWeight ? target : w;
}

float smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Where p lies between a and b, 0 to 1; a segment of no length is already over.
float along(float p, float a, float b) {
    return b > a ? (p - a) / (b - a) : 1.0f;
}

SwingKey mix(const SwingKey& a, const SwingKey& b, float t) {
    return {a.arm + (b.arm - a.arm) * t, a.hand + (b.hand - a.hand) * t,
            a.body + (b.body - a.body) * t};
}

// The swing's pose at fraction p of its window: rest, windup, strike, rest.
SwingKey sample(const SwingShape& s, float p) {
    float windup_end = std::clamp(s.windupEnd, 0.0f, 1.0f);
    float strike_end = std::clamp(s.strikeEnd, windup_end, 1.0f);
    const SwingKey rest;
    if (p < windup_end)
        return mix(rest, s.windup, smooth(along(p, 0.0f, windup_end)));
    if (p < strike_end)
        return mix(s.windup, s.strike, smooth(along(p, windup_end, strike_end)));
    return mix(s.strike, rest, smooth(along(p, strike_end, 1.0f)));
}

// Left and right mirror across the body's middle plane: turns about x stay, about y and z flip.
engine::Vec3 mirror(const engine::Vec3& e) {
    return {e.x, -e.y, -e.z};
}

SwingKey mirror(const SwingKey& k) {
    return {mirror(k.arm), mirror(k.hand), mirror(k.body)};
}

// The record's references in slot order.
std::array<const engine::Ref<engine::Object>*, CharacterPose::SlotCount>
organ_refs(const CharacterOrgan& o) {
    return {&o.Head,  &o.Body,  &o.ArmL, &o.ArmR,  &o.HandL, &o.HandR,  &o.LegL,  &o.LegR,
            &o.FootL, &o.FootR, &o.Tail, &o.Leg2L, &o.Leg2R, &o.Foot2L, &o.Foot2R};
}

} // namespace

// ---- default swings, for an arm on the character's left (+x; it faces -z). A positive x turn
// swings a hanging arm forward, a positive z turn lifts it outward, a positive y turn of the body
// brings the left shoulder forward.

SwingShape CharacterPose::default_overhead() {
    SwingShape s;
    // Raised high with the weapon cocked behind the head, leaning back...
    s.windup = {{165.0f, 0.0f, 15.0f}, {-10.0f, 0.0f, 0.0f}, {12.0f, 0.0f, 0.0f}};
    // ...then brought down in front, the wrist turning the head of the weapon to the ground.
    s.strike = {{55.0f, 0.0f, 5.0f}, {-75.0f, 0.0f, 0.0f}, {-20.0f, 0.0f, 0.0f}};
    s.windupEnd = 0.35f;
    s.strikeEnd = 0.55f;
    return s;
}

SwingShape CharacterPose::default_side_swing() {
    SwingShape s;
    // Held out level on its own side, the body turned with it...
    s.windup = {{85.0f, -75.0f, 0.0f}, {-90.0f, 0.0f, 0.0f}, {0.0f, -30.0f, 0.0f}};
    // ...and swept across the front to the other side.
    s.strike = {{85.0f, 60.0f, 0.0f}, {-90.0f, 0.0f, 0.0f}, {0.0f, 35.0f, 0.0f}};
    s.windupEnd = 0.35f;
    s.strikeEnd = 0.6f;
    return s;
}

SwingShape CharacterPose::default_punch() {
    SwingShape s;
    s.windup = {{-30.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, -15.0f, 0.0f}};
    s.strike = {{95.0f, 10.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 25.0f, 0.0f}};
    s.windupEnd = 0.3f;
    s.strikeEnd = 0.5f;
    return s;
}

// ---- organs

CharacterBehaviour* CharacterPose::character() const {
    if (character_.get() == nullptr)
        character_ = object().get_component<CharacterBehaviour>();
    return character_.get();
}

const CharacterOrgan& CharacterPose::organs() const {
    for (const engine::Ref<engine::Object>* r : organ_refs(organ))
        if (r->get() != nullptr)
            return organ;
    const CharacterBehaviour* c = character();
    return c != nullptr ? c->characterOrgan : organ;
}

// Takes each node's rotation as its rest the first time the node is seen, so the template's
// layout stays the pose everything is added to. False when there is nothing to move.
bool CharacterPose::bind_organs() {
    const auto refs = organ_refs(organs());
    bool any = false;
    for (size_t i = 0; i < SlotCount; ++i) {
        engine::Object* node = refs[i]->get();
        if (node != bound_[i].node.get()) {
            bound_[i].node = node;
            if (node != nullptr)
                bound_[i].rest = node->transform().local_rotation();
        }
        any = any || node != nullptr;
    }
    return any;
}

// ---- attacks

const SwingShape& CharacterPose::shape(Shape s) const {
    switch (s) {
    case Shape::Side:
        return sideSwing;
    case Shape::Punch:
        return punch;
    case Shape::Overhead:
        break;
    }
    return overhead;
}

// The swing leads with the hand that holds a weapon, the left looked at first; bare hands lead
// with the right.
bool CharacterPose::weapon_in_left_hand() const {
    CharacterBehaviour* c = character();
    if (c == nullptr)
        return false;
    Weapon* w = as_weapon(c->HoldingItemL());
    return w != nullptr && !w->IsShield();
}

CharacterPose::SwingPlan CharacterPose::plan_swing(const engine::Animator& a) const {
    int32_t movement = truncate_to_int(float_parameter(a, "MovementID"));
    bool variant = truncate_to_int(float_parameter(a, "AttackRandom")) % 2 != 0;
    bool lead_left = weapon_in_left_hand();
    SwingPlan p;
    if (movement >= 4) { // two-handed: both arms, together
        p.shape = variant ? Shape::Side : Shape::Overhead;
        p.left = lead_left;
        p.both = variant;       // side by side along the sweep
        p.mirrored = !variant;  // both up and down over the head
    } else if (movement == 3) { // a weapon in each hand: they take turns
        p.shape = Shape::Overhead;
        p.left = lead_left != variant;
    } else if (movement == 2) {
        p.shape = variant ? Shape::Side : Shape::Overhead;
        p.left = lead_left;
    } else { // bare hands: left and right punches
        p.shape = Shape::Punch;
        p.left = lead_left != variant;
    }
    return p;
}

// The attack flags stay up for one window, 1 / "AttackSpeed1" (or 2) seconds, and the cooldown
// is never shorter than that window; so a flag still up a whole window after its swing began is
// a new attack, started in a frame the flag did not go down in.
void CharacterPose::follow_attack(const engine::Animator& a) {
    int kind = bool_parameter(a, "Attack1") ? 1 : bool_parameter(a, "Attack2") ? 2 : 0;
    if (kind == 0) {
        attack_ = 0;
        attack_weight_ = ease(attack_weight_, 0.0f, delta_time(), blendTime);
        return;
    }
    float rate = std::max(float_parameter(a, kind == 1 ? "AttackSpeed1" : "AttackSpeed2"),
                          kSlowestAttackRate);
    if (kind != attack_ || (time() - attack_start_) * rate >= 1.0f) {
        attack_ = kind;
        attack_start_ = time();
        swing_ = plan_swing(a);
    }
    float p = std::clamp((time() - attack_start_) * rate, 0.0f, 1.0f);
    swing_sample_ = sample(shape(swing_.shape), p);
    attack_weight_ = 1.0f;
}

// ---- layers

void CharacterPose::add_stride(Offsets& o) const {
    float w = stride_weight_;
    if (w == 0.0f)
        return;
    float s = std::sin(stride_phase_);
    // A foot bends back while its leg travels forward, clear of the ground.
    float lift_l = std::max(0.0f, std::cos(stride_phase_));
    float lift_r = std::max(0.0f, -std::cos(stride_phase_));
    o[LegL].x += stride.legSwing * w * s;
    o[LegR].x -= stride.legSwing * w * s;
    o[FootL].x -= stride.footLift * w * lift_l;
    o[FootR].x -= stride.footLift * w * lift_r;
    // The second pair trots: each hind leg with the front leg across from it.
    o[Leg2L].x -= stride.legSwing * w * s;
    o[Leg2R].x += stride.legSwing * w * s;
    o[Foot2L].x -= stride.footLift * w * lift_r;
    o[Foot2R].x -= stride.footLift * w * lift_l;
    o[ArmL].x -= stride.armSwing * w * s;
    o[ArmR].x += stride.armSwing * w * s;
    o[Body].y -= stride.bodyTwist * w * s;
    o[Head].y += stride.bodyTwist * w * s;
    o[Body].x -= stride.bodyLean * w;
    o[Tail].y += stride.tailSway * w * s;
}

void CharacterPose::add_dash(Offsets& o) const {
    float w = dash_weight_;
    o[Body].x -= dash.bodyLean * w;
    o[Head].x += dash.headLift * w;
    o[ArmL].x -= dash.armsBack * w;
    o[ArmR].x -= dash.armsBack * w;
    o[ArmL].z += dash.armsOut * w;
    o[ArmR].z -= dash.armsOut * w;
    o[LegL].x += dash.legSplit * w;
    o[LegR].x -= dash.legSplit * w;
}

void CharacterPose::add_air(Offsets& o) const {
    float w = air_weight_;
    for (Slot leg : {LegL, LegR})
        o[leg].x += air.legTuck * w;
    for (Slot leg : {Leg2L, Leg2R})
        o[leg].x -= air.legTuck * w;
    for (Slot foot : {FootL, FootR, Foot2L, Foot2R})
        o[foot].x -= air.footTuck * w;
    o[ArmL].z += air.armsOut * w;
    o[ArmR].z -= air.armsOut * w;
}

// The swinging arms take the swing instead of what the other layers gave them.
void CharacterPose::add_swing(Offsets& o) const {
    float w = attack_weight_;
    if (w == 0.0f)
        return;
    // `k` is written for a left arm; a right arm plays its mirror image.
    auto play = [&](bool left, const SwingKey& k, bool with_body) {
        SwingKey side = left ? k : mirror(k);
        Slot arm = left ? ArmL : ArmR;
        Slot hand = left ? HandL : HandR;
        o[arm] = o[arm] * (1.0f - w) + side.arm * w;
        o[hand] += side.hand * w;
        if (with_body)
            o[Body] += side.body * w;
    };
    const SwingKey& k = swing_sample_;
    play(swing_.left, k, true);
    if (swing_.mirrored)
        play(!swing_.left, k, false);
    // The same turns on the other shoulder: both arms point one way, as on one grip.
    if (swing_.both)
        play(!swing_.left, mirror(k), false);
}

void CharacterPose::apply(const Offsets& o) {
    for (size_t i = 0; i < SlotCount; ++i) {
        engine::Object* node = bound_[i].node.get();
        if (node == nullptr)
            continue;
        const engine::Vec3& e = o[i];
        node->transform().set_local_rotation(
            e == engine::Vec3(0.0f) ? bound_[i].rest : bound_[i].rest * engine::euler(e));
    }
}

void CharacterPose::update() {
    if (!bind_organs())
        return;
    const engine::Animator* a = object().get_component<engine::Animator>();
    if (a == nullptr)
        return;
    float dt = delta_time();
    float speed = std::max(float_parameter(*a, "Speed"), 0.0f);
    bool grounded = bool_parameter(*a, "OnGround", true);
    bool dashing = bool_parameter(*a, "Dash");

    // A dash's "Speed" is several times a run: it shows as the lean, not as a faster stride.
    float stride_speed = std::min(speed, 1.0f);
    stride_phase_ =
        std::fmod(stride_phase_ + kTwoPi * stride.cyclesPerSecond * stride_speed * dt, kTwoPi);
    float stride_target = grounded && !dashing ? stride_speed : 0.0f;
    stride_weight_ = ease(stride_weight_, stride_target, dt, blendTime);
    dash_weight_ = ease(dash_weight_, dashing ? 1.0f : 0.0f, dt, blendTime);
    air_weight_ = ease(air_weight_, grounded ? 0.0f : 1.0f, dt, blendTime);
    follow_attack(*a);

    Offsets o{};
    add_stride(o);
    add_dash(o);
    add_air(o);
    add_swing(o);
    apply(o);
}

} // namespace TarkelVoxel
