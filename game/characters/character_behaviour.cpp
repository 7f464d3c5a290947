// The character's links to its controller and animator, its animation parameters, weapon
// descriptions and the engine hooks that run the motor.
#include "game/characters/character_behaviour.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/contact.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/runtime/engine.h"
#include "game/characters/weapon.h"
#include "game/util/number_cast.h"

namespace TarkelVoxel {

namespace {

// Multiplies the physics world's gravity for characters only; other bodies do not see it.
constexpr float kGravityFactor = 10.0f;
// A hit while moving down onto a body more steeply than this leaves the body alone.
constexpr float kPushThreshold = -0.3f;

// The accessors below use these same strings, so a parameter renamed here must be renamed there
// and in the animator's template.
const char* const kFloatParameters[] = {"Speed",        "RunWalkID",    "AttackID",    "MovementID",
                                        "AttackSpeed1", "AttackSpeed2", "AttackRandom"};
const char* const kBoolParameters[] = {"OnGround", "Attack1", "Attack2", "Dash"};

} // namespace

// Folds weapon behaviour ids into five movement groups: below 1 gives 0, 1 and 2 give 1, 3 to 5
// give 2, 6 and 7 give 3, and anything higher gives 4.
int32_t movement_class(int32_t v) {
    if (v < 1)
        return 0;
    if (v <= 2)
        return 1;
    if (v <= 5)
        return 2;
    if (v <= 7)
        return 3;
    return 4;
}

// ---- links

engine::CharacterController* CharacterBehaviour::Chr() const {
    // The link is looked up on first use and again whenever it has become null. A missing
    // controller throws, so callers can use the result without a null test.
    if (engine::CharacterController* c = chr.get())
        return c;
    chr = object().get_component<engine::CharacterController>();
    if (!chr)
        throw std::runtime_error(object().path() + " has no CharacterController");
    return chr.get();
}

// Follows the same pattern as Chr: cached, looked up again when null, and throwing instead of
// returning null.
engine::Animator* CharacterBehaviour::Ani() const {
    if (engine::Animator* a = ani.get())
        return a;
    ani = object().get_component<engine::Animator>();
    if (!ani)
        throw std::runtime_error(object().path() + " has no Animator");
    return ani.get();
}

// Adds only what the object lacks, so a controller or animator set up in the template keeps its
// settings. It must run before anything calls Chr or Ani, which throw on a missing component.
void CharacterBehaviour::require_links() {
    if (object().get_component<engine::CharacterController>() == nullptr)
        object().add_component<engine::CharacterController>();
    if (object().get_component<engine::Animator>() == nullptr)
        object().add_component<engine::Animator>();
}

void CharacterBehaviour::declare_parameters() {
    // Needs the animator to exist already, so awake calls require_links first.
    engine::Animator* a = Ani();
    // Those the template declares keep their values.
    for (const char* name : kFloatParameters)
        if (!a->has_parameter(name))
            a->declare_float(name);
    for (const char* name : kBoolParameters)
        if (!a->has_parameter(name))
            a->declare_bool(name);
}

// ---- animation parameters

float CharacterBehaviour::AniSpeed() const {
    return Ani()->get_float("Speed");
}
void CharacterBehaviour::SetAniSpeed(float v) {
    Ani()->set_float("Speed", v);
}

int32_t CharacterBehaviour::AniRunWalkID() const {
    // Ids are held in float parameters and converted back to integers on reading.
    return truncate_to_int(Ani()->get_float("RunWalkID"));
}
void CharacterBehaviour::SetAniRunWalkID(int32_t v) {
    Ani()->set_float("RunWalkID", float(v));
}

int32_t CharacterBehaviour::AniWeaponBehaviourID() const {
    // A character without hands never has AttackID written by SetWeaponInfo. The fixed 1 lets it
    // pass the test in Attack, which refuses to strike when the id is 0.
    if (!behaviourSetting.HasHand())
        return 1;
    return truncate_to_int(Ani()->get_float("AttackID"));
}
void CharacterBehaviour::SetAniWeaponBehaviourID(int32_t v) {
    // Both parameters are written together so that the movement group always matches the weapon:
    // id 4 sets AttackID to 4 and MovementID to 2.
    Ani()->set_float("AttackID", float(v));
    Ani()->set_float("MovementID", float(movement_class(v)));
}

float CharacterBehaviour::AniAttackSpeed1() const {
    return Ani()->get_float("AttackSpeed1");
}
void CharacterBehaviour::SetAniAttackSpeed1(float v) {
    // One speed feeds two values with separate floors. Attack divides 1 by the logic speed for its
    // cooldown and 1 by the animation speed for the delay before BreakAttack, so a speed of 0 has
    // to be raised before it is stored.
    LogicAttackSpeed1 = std::max(v, MIN_ATTACK_LOGIC_SPEED);
    Ani()->set_float("AttackSpeed1", std::max(v, MIN_ATTACK_ANI_SPEED));
}

float CharacterBehaviour::AniAttackSpeed2() const {
    return Ani()->get_float("AttackSpeed2");
}
void CharacterBehaviour::SetAniAttackSpeed2(float v) {
    // The second attack has its own pair of speeds, floored in the same way as the first.
    LogicAttackSpeed2 = std::max(v, MIN_ATTACK_LOGIC_SPEED);
    Ani()->set_float("AttackSpeed2", std::max(v, MIN_ATTACK_ANI_SPEED));
}

int32_t CharacterBehaviour::AniAttackRandom() const {
    return truncate_to_int(Ani()->get_float("AttackRandom"));
}
void CharacterBehaviour::SetAniAttackRandom(int32_t v) {
    Ani()->set_float("AttackRandom", float(v));
    // Remembered so that Attack can either repeat this variant or switch to the other one,
    // (previous + 1) % 2. Setting the parameter by another route would leave the two out of step.
    PrevAniAttackRandom = v;
}

bool CharacterBehaviour::AniOnGround() const {
    return Ani()->get_bool("OnGround");
}
// Written by update after each move. Attack reads it to decide whether to halt the character.
void CharacterBehaviour::SetAniOnGround(bool v) {
    Ani()->set_bool("OnGround", v);
}
bool CharacterBehaviour::AniAttack1() const {
    return Ani()->get_bool("Attack1");
}
void CharacterBehaviour::SetAniAttack1(bool v) {
    Ani()->set_bool("Attack1", v);
}
bool CharacterBehaviour::AniAttack2() const {
    return Ani()->get_bool("Attack2");
}
void CharacterBehaviour::SetAniAttack2(bool v) {
    Ani()->set_bool("Attack2", v);
}
bool CharacterBehaviour::AniDash() const {
    return Ani()->get_bool("Dash");
}
void CharacterBehaviour::SetAniDash(bool v) {
    Ani()->set_bool("Dash", v);
}

// ---- weapon descriptions

void CharacterBehaviour::SetWeaponInfo(WeaponBehaviour id, float minD, float maxD, float speed1,
                                       float speed2, float range) {
    (void)minD;
    (void)maxD;
    (void)range;
    // Damage and range have no effect here; only the behaviour id and the two speeds reach the
    // animator. The id is skipped for characters without hands, while the speeds apply to all.
    if (behaviourSetting.HasHand())
        SetAniWeaponBehaviourID(int32_t(id));
    SetAniAttackSpeed1(speed1);
    SetAniAttackSpeed2(speed2);
}

void CharacterBehaviour::SetWeaponInfo(const WeaponInfo& info) {
    // The other overloads all end in the six-argument one, so a change to how a description is
    // applied belongs there.
    SetWeaponInfo(info.WeaponBehaviour(), info.MinDamage(), info.MaxDamage(), info.AttackSpeed1(),
                  info.AttackSpeed2(), info.AttackRange());
}

void CharacterBehaviour::SetWeaponInfo(const Weapon& w) {
    SetWeaponInfo(w.WeaponInfo);
}

void CharacterBehaviour::SetWeaponInfo() {
    // The bare-handed state: zero speeds are raised to the floors by the setters.
    SetWeaponInfo(WeaponBehaviour::None, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
}

// ---- hooks

void CharacterBehaviour::awake() {
    // One character per object: a second would move the same controller twice a frame.
    for (CharacterBehaviour* other : object().get_components<CharacterBehaviour>()) {
        // The list includes this component itself, hence the comparison.
        if (other != this) {
            engine().log().error(class_name() + " on " + object().path() +
                                 ": the object already has a character; this one is disabled");
            // Leaving here means a disabled duplicate adds no components, declares no parameters
            // and equips nothing.
            enabled = false;
            return;
        }
    }
    // The order matters: declaring parameters needs the animator, and equipping comes last so that
    // the parameters it may set already exist.
    require_links();
    declare_parameters();
    EquipAtCreation();
}

void CharacterBehaviour::update() {
    // Vertical speed is left out, so falling or jumping does not play as running.
    engine::Vec2 horizontal(AimVelocity.x, AimVelocity.z);
    // Gives 1 at full run and 0.5 at half of RunSpeed, which must therefore be above zero in the
    // template.
    SetAniSpeed(glm::length(horizontal) / behaviourSetting.RunSpeed);
    if (behaviourSetting.HasHand() && FixAniParamFlag)
        FixAniParam();
    float dt = delta_time();
    // Moves by the velocity as it stood at the start of the frame; gravity added below first
    // counts in the next frame's move.
    Chr()->move(AimVelocity * dt);
    // Read after the move, so that it reflects where the character ended up. In the air each frame
    // adds gravity times ten times dt: with -9.81 and a 0.02 s frame, about -1.96. On the ground
    // the jump count starts again from 0.
    bool grounded = Chr()->is_grounded();
    // Landing keeps the downward speed: it holds the capsule against the ground, and only a
    // jump replaces it.
    if (grounded)
        CurrentJumpCount = 0;
    else
        AimVelocity.y += scene().physics().gravity().y * kGravityFactor * dt;
    SetAniOnGround(grounded);
}

void CharacterBehaviour::on_controller_hit(const engine::ControllerHit& hit) {
    engine::Rigidbody* body = hit.rigidbody;
    // Bodies moved by script are left alone, and so is one the character comes down on, so
    // standing on a crate does not shove it.
    if (body == nullptr || body->is_kinematic || hit.move_direction.y < kPushThreshold)
        return;
    // Replaces the body's velocity instead of adding to it. The push follows the horizontal part
    // of the hit direction, whatever the character's own speed, and any vertical motion of the
    // body is cancelled.
    body->set_velocity(engine::Vec3(hit.move_direction.x, 0.0f, hit.move_direction.z));
}

void CharacterBehaviour::inspect(nlohmann::json& out) const {
    // This is the velocity asked of the controller, which can differ from the distance covered
    // when something blocks the way.
    out["aim_velocity"] = engine::FieldTraits<engine::Vec3>::save(AimVelocity);
}

} // namespace TarkelVoxel
