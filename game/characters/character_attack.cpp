// Attacks: the shared cooldown, the random animation variant, the animation window ended by a
// delayed "BreakAttack", and the held weapons' strikes at the start of the attack.
#include "engine/runtime/engine.h"
#include "game/characters/character_behaviour.h"
#include "game/characters/weapon.h"

namespace TarkelVoxel {

bool CharacterBehaviour::Attack(int32_t id) {
    if (motion_frozen())
        return false;
    if (time() < NextAttackTime)
        return false;
    if (AniWeaponBehaviourID() == 0)
        return false;
    // On the ground an attack halts the character; in the air its drift goes on.
    if (AniOnGround())
        Stop();
    float r = engine().random().value();
    SetAniAttackRandom(r < SAME_ATTACK_CHANCE ? PrevAniAttackRandom
                                              : (PrevAniAttackRandom + 1) % 2);
    bool first = id == 1;
    if (first)
        SetAniAttack1(true);
    else
        SetAniAttack2(true);
    NextAttackTime = time() + 1.0f / (first ? LogicAttackSpeed1 : LogicAttackSpeed2);
    cancel_invokes();
    invoke("BreakAttack", 1.0f / (first ? AniAttackSpeed1() : AniAttackSpeed2()));
    // The strike is at once; the window only decides when the flags clear.
    engine::Transform& tf = transform();
    auto strike = [&](Item* item) {
        Weapon* w = as_weapon(item);
        if (w == nullptr)
            return;
        if (first)
            w->OnAttack1(tf);
        else
            w->OnAttack2(tf);
    };
    strike(HoldingItemL());
    strike(HoldingItemR());
    return true;
}

void CharacterBehaviour::BreakAttack() {
    if (!AniAttack1() && !AniAttack2())
        return;
    cancel_invokes();
    SetAniAttack1(false);
    SetAniAttack2(false);
    engine::Transform& tf = transform();
    if (Weapon* w = as_weapon(HoldingItemL()))
        w->StopAttack(tf);
    if (Weapon* w = as_weapon(HoldingItemR()))
        w->StopAttack(tf);
}

} // namespace TarkelVoxel
