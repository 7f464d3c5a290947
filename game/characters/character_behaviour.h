// The component every voxel character is built on (the player, the enemies): its configuration
// and body references, the motor that moves it through its character controller, its items and
// weapons, and its attacks. Its action state (attacking, dashing, on the ground, run or walk,
// weapon class, attack variant) lives only in the animation parameters and is read back from
// there.
#pragma once

#include <cstdint>
#include <limits>

#include "engine/anim/animator.h"
#include "engine/core/class_registry.h"
#include "engine/core/component.h"
#include "engine/math/types.h"
#include "engine/physics/character_controller.h"
#include "engine/render/camera.h"
#include "game/characters/behaviour_setting.h"
#include "game/characters/character_body.h"
#include "game/characters/item_holder.h"
#include "game/characters/weapon_info.h"

namespace TarkelVoxel {

class Item;
class Weapon;

class CharacterBehaviour : public engine::Component {
public:
    BehaviourSetting behaviourSetting;
    ItemHolder itemHolder;
    CharacterModel characterModel;
    CharacterOrgan characterOrgan;

    // Derived characters list these first in their own describe().
    template <typename T> static void describe_character(engine::ClassInfo<T>& c) {
        using B = CharacterBehaviour;
        c.field("behaviourSetting", &B::behaviourSetting)
            .field("itemHolder", &B::itemHolder)
            .field("characterModel", &B::characterModel)
            .field("characterOrgan", &B::characterOrgan);
        c.op("BreakAttack", &B::BreakAttack)
            .op("BreakDash", &B::BreakDash)
            .op("Dash", &B::Dash)
            .op("Stop", &B::Stop)
            .op("Jump", static_cast<void (B::*)()>(&B::Jump));
    }
    static void describe(engine::ClassInfo<CharacterBehaviour>& c) { describe_character(c); }

    // Motor. Directions are (x right, y forward); speeds in world units per second.
    void Move(engine::Vec2 dir, float speed);
    void MoveDependCamera(engine::Vec2 dir, float speed);
    void Stop();
    void Run(engine::Vec2 dir) { Move(dir, behaviourSetting.RunSpeed); }
    void RunDependCamera(engine::Vec2 dir) { MoveDependCamera(dir, behaviourSetting.RunSpeed); }
    void Walk(engine::Vec2 dir) { Move(dir, behaviourSetting.WalkSpeed); }
    void WalkDependCamera(engine::Vec2 dir) { MoveDependCamera(dir, behaviourSetting.WalkSpeed); }
    void Rotate(const engine::Quat& q);
    void RotateDependCamera(const engine::Quat& q);
    void Jump(float power);
    void Jump() { Jump(1.0f); }
    void Dash();
    void BreakDash();
    bool IsGrounded() const { return AniOnGround(); }

    // Whether callers should use the Run or the Walk forms ("RunWalkID" 1 or not).
    bool RunIfMove() const { return AniRunWalkID() == 1; }
    void SetRunIfMove(bool run) { SetAniRunWalkID(run ? 1 : 0); }

    // Items and weapons.
    Item* HoldingItemL() const;
    Item* HoldingItemR() const;
    void SetItem(Item* item, bool leftHand);
    void SetItem(engine::Transform* tf, bool leftHand);
    void SetItem(Weapon* weapon);

    // 1 selects attack 1, anything else attack 2; false when refused.
    bool Attack(int32_t id = 1);
    bool Attack1() { return Attack(1); }
    bool Attack2() { return Attack(2); }
    void BreakAttack();

    engine::Vec3 aim_velocity() const { return AimVelocity; }

    // The object tagged "MainCamera" that carries a camera, cached while it stays so.
    const engine::Camera* main_camera() const;

    void awake() override;
    void update() override;
    void on_controller_hit(const engine::ControllerHit& hit) override;
    void inspect(nlohmann::json& out) const override;

protected:
    static constexpr float SAME_ATTACK_CHANCE = 0.3f;
    static constexpr float MIN_ATTACK_ANI_SPEED = 2.4f;
    static constexpr float MIN_ATTACK_LOGIC_SPEED = 0.1f;

    // The controller and animator of this object, cached while they exist.
    engine::CharacterController* Chr() const;
    engine::Animator* Ani() const;

    float AniSpeed() const;
    void SetAniSpeed(float v);
    int32_t AniRunWalkID() const;
    void SetAniRunWalkID(int32_t v);
    // Reads 1 for a character without hands; writing also sets the movement class.
    int32_t AniWeaponBehaviourID() const;
    void SetAniWeaponBehaviourID(int32_t v);
    float AniAttackSpeed1() const;
    void SetAniAttackSpeed1(float v);
    float AniAttackSpeed2() const;
    void SetAniAttackSpeed2(float v);
    int32_t AniAttackRandom() const;
    void SetAniAttackRandom(int32_t v);
    bool AniOnGround() const;
    void SetAniOnGround(bool v);
    bool AniAttack1() const;
    void SetAniAttack1(bool v);
    bool AniAttack2() const;
    void SetAniAttack2(bool v);
    bool AniDash() const;
    void SetAniDash(bool v);

    // Applies a weapon description: the weapon class (with hands) and the two attack rates.
    // Damage and reach are read from the held weapon when it strikes.
    void SetWeaponInfo(WeaponBehaviour id, float minD, float maxD, float speed1, float speed2,
                       float range);
    void SetWeaponInfo(const WeaponInfo& info);
    void SetWeaponInfo(const Weapon& w);
    void SetWeaponInfo();

    float NextAttackTime = std::numeric_limits<float>::lowest();
    float NextDashTime = std::numeric_limits<float>::lowest();
    float LogicAttackSpeed1 = 0.02f;
    float LogicAttackSpeed2 = 0.02f;
    int32_t CurrentJumpCount = 0;
    int32_t PrevAniAttackRandom = 0;
    bool FixAniParamFlag = true;
    engine::Vec3 AimVelocity{0.0f};

private:
    bool motion_frozen() const { return AniAttack1() || AniAttack2() || AniDash(); }
    engine::Vec3 facing() const;
    void require_links();
    void declare_parameters();
    void EquipAtCreation();
    void FixAniParam();

    mutable engine::Ref<engine::CharacterController> chr;
    mutable engine::Ref<engine::Animator> ani;
    mutable engine::Ref<engine::Camera> camera_;
};

// The movement class written to "MovementID" for a weapon behaviour value.
int32_t movement_class(int32_t weapon_behaviour);

} // namespace TarkelVoxel
