// An arena enemy: a character that weapon strikes hurt. Here the hit itself (swelling, knock-back,
// hit points, death and the stage's count); wandering, damage numbers, blood and the ragdoll come
// with the arena.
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

    // `tf` is the attacker.
    void Hurt(float damage, engine::Transform& tf);
    void Die(engine::Transform& tf);

    bool alive_enemy() const { return Alive; }
    float last_hurt_time() const { return LastHurtTime; }

private:
    engine::Vec2 AimMove{0.0f};
    engine::Quat AimRotation = engine::quat_identity();
    bool Alive = true;
    float LastHurtTime = -100.0f;
    float LastCheckTime = -100.0f;
};

} // namespace TarkelVoxel
