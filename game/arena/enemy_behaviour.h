// An arena enemy: a character that wanders (a new random course every second, sometimes a dash or
// a jump), never seeks the player, and is hurt only by weapon strikes. A hit swells it, knocks it
// back, shows the damage as a floating number and sprays blood cubes; at zero hit points it
// leaves a tumbling ragdoll and more blood, and counts as a kill on the stage.
#pragma once

#include "engine/core/object.h"
#include "engine/math/types.h"
#include "game/characters/character_behaviour.h"

namespace TarkelVoxel {

class EnemyBehaviour : public CharacterBehaviour {
public:
    engine::Ref<engine::Object> BloodCube;
    engine::Ref<engine::Object> RedBloodCube;
    engine::Ref<engine::Object> RagDoll;
    float HP = 1.0f;    // set by the stage at spawn
    float MaxHP = 1.0f; // likewise, equal to HP

    static void describe(engine::ClassInfo<EnemyBehaviour>& c);

    void start() override;
    void update() override;
    void inspect(nlohmann::json& out) const override;

    void ChangeDir();
    void DashMaybe();
    void JumpMaybe();
    // `tf` is the attacker.
    void Hurt(float damage, engine::Transform& tf);
    void Blood(engine::Transform& tf, const engine::Ref<engine::Object>& blood);
    // `tf` is the attacker, or the enemy itself when the stage has stopped.
    void Die(engine::Transform& tf);

    bool alive_enemy() const { return Alive; }
    float last_hurt_time() const { return LastHurtTime; }
    engine::Vec2 aim_move() const { return AimMove; }
    void set_aim_move(engine::Vec2 v) { AimMove = v; }
    engine::Quat aim_rotation() const { return AimRotation; }

protected:
    void Face();
    void ShowDamage(float damage);
    void LeaveRagdoll(engine::Transform& tf);
    void SprayBlood(engine::Transform& tf, int32_t n, float red_share);

    engine::Vec2 AimMove{0.0f};
    engine::Quat AimRotation = engine::quat_identity();
    bool Alive = true;
    float LastHurtTime = -100.0f;
    float LastCheckTime = -100.0f;
};

} // namespace TarkelVoxel
