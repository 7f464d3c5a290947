// What a weapon is: its kind, how it is wielded and animated, its damage, attack rates and reach.
// Set per weapon in its template; characters read it when they equip or strike.
#pragma once

#include <array>
#include <cstdint>

#include "engine/core/fields.h"
#include "engine/core/random.h"

namespace TarkelVoxel {

enum class WeaponType : int32_t {
    None,
    Hand,
    Axe,
    AxeShort,
    Crossbow,
    Hammer,
    HammerShort,
    Pistol,
    Shield,
    LongShield,
    Shotgun,
    Spear,
    SpearShort,
    Staff,
    Wand,
    Sword,
    SwordShort,
};

enum class WeaponBehaviour : int32_t {
    None,
    Hand,
    HandMagic,
    Single,
    SingleMagic,
    SingleGun,
    Double,
    DoubleGun,
    TwoHands,
    TwoHandsMagic,
    TwoHandsGun,
};

// Names as scene files write them, in value order.
const std::array<const char*, 17>& enum_names(WeaponType);
const std::array<const char*, 11>& enum_names(WeaponBehaviour);

class WeaponInfo {
public:
    static void describe(engine::FieldList<WeaponInfo>& f) {
        f.field("_type", &WeaponInfo::_type)
            .field("weaponBehaviour", &WeaponInfo::weaponBehaviour)
            .field("minDamage", &WeaponInfo::minDamage)
            .field("maxDamage", &WeaponInfo::maxDamage)
            .field("attackSpeed1", &WeaponInfo::attackSpeed1)
            .field("attackSpeed2", &WeaponInfo::attackSpeed2)
            .field("attackRange", &WeaponInfo::attackRange);
    }

    // The bare-handed description.
    void Default();
    // A record with every field given, for code that builds weapons without a file.
    static WeaponInfo Make(WeaponType type, TarkelVoxel::WeaponBehaviour behaviour,
                           float min_damage, float max_damage, float speed1, float speed2,
                           float range);

    WeaponType Type() const { return _type; }
    TarkelVoxel::WeaponBehaviour WeaponBehaviour() const { return weaponBehaviour; }
    float MinDamage() const { return minDamage; }
    float MaxDamage() const { return maxDamage; }
    float AttackSpeed1() const { return attackSpeed1; }
    float AttackSpeed2() const { return attackSpeed2; }
    float AttackRange() const { return attackRange; }
    // A fresh draw from [minDamage, maxDamage] on every read, from the engine's generator.
    float Damage(engine::Random& random) const;

private:
    WeaponType _type = WeaponType::None;
    TarkelVoxel::WeaponBehaviour weaponBehaviour = TarkelVoxel::WeaponBehaviour::None;
    float minDamage = 0.0f;
    float maxDamage = 0.0f;
    float attackSpeed1 = 0.0f;
    float attackSpeed2 = 0.0f;
    float attackRange = 0.0f;
};

} // namespace TarkelVoxel
