// A weapon: an item with a weapon description that strikes for the character holding it with a
// box sweep in front of that character.
#pragma once

#include "engine/core/transform.h"
#include "game/characters/item.h"
#include "game/characters/weapon_info.h"

namespace TarkelVoxel {

class Weapon : public Item {
public:
    TarkelVoxel::WeaponInfo WeaponInfo;

    static void describe(engine::ClassInfo<Weapon>& c) {
        describe_item(c);
        c.field("WeaponInfo", &Weapon::WeaponInfo);
    }

    // Taken from the weapon behaviour; the inherited itemBehaviourID field is ignored.
    ItemBehaviour ItemBehaviourID() const override;
    bool IsShield() const { return WeaponInfo.Type() == WeaponType::Shield; }

    // Strikes on behalf of the character whose transform is `tf`.
    void OnAttack1(engine::Transform& tf);
    void OnAttack2(engine::Transform& tf);
    // Told when an attack is broken off; nothing to undo.
    void StopAttack(engine::Transform& tf) { (void)tf; }

private:
    static constexpr float kExplosionForce = 250.0f;
    static constexpr float kExplosionRadius = 2.5f;

    // h and r size the swept box; d is the damage; `muti` hurts every enemy in the sweep instead
    // of only the first.
    void MakeAttack(engine::Transform& tf, float h, float r, float d, bool muti = false);
};

// The item as a weapon, or null.
inline Weapon* as_weapon(Item* item) {
    return dynamic_cast<Weapon*>(item);
}

} // namespace TarkelVoxel
