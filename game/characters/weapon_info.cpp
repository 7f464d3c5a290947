// Weapon descriptions: enum names for scene files, the bare-handed default and damage draws.
#include "game/characters/weapon_info.h"

namespace TarkelVoxel {

// Supplies the enum names as tables indexed by enumerator value, and builds and draws from weapon
// records. The unnamed enum parameter only selects the overload, and the tables are function
// statics, so the returned references stay valid after the call. Default goes through Make, so it
// replaces the whole record.
const std::array<const char*, 17>& enum_names(WeaponType) {
    // Position must equal the enumerator's value: Axe is 2 and names[2] is "Axe". A new enumerator
    // needs its name at the same place.
    static const std::array<const char*, 17> names{
        "None",        "Hand",   "Axe",    "AxeShort",   "Crossbow",  "Hammer",
        "HammerShort", "Pistol", "Shield", "LongShield", "Shotgun",   "Spear",
        "SpearShort",  "Staff",  "Wand",   "Sword",      "SwordShort"};
    return names;
}

const std::array<const char*, 11>& enum_names(WeaponBehaviour) {
    static const std::array<const char*, 11> names{
        "None",   "Hand",      "HandMagic", "Single",        "SingleMagic", "SingleGun",
        "Double", "DoubleGun", "TwoHands",  "TwoHandsMagic", "TwoHandsGun"};
    return names;
}

void WeaponInfo::Default() {
    *this =
        Make(WeaponType::Hand, TarkelVoxel::WeaponBehaviour::Hand, 5.0f, 6.0f, 4.0f, 3.0f, 1.0f);
}

WeaponInfo WeaponInfo::Make(WeaponType type, TarkelVoxel::WeaponBehaviour behaviour,
                            float min_damage, float max_damage, float speed1, float speed2,
                            float range) {
    WeaponInfo w;
    w._type = type;
    w.weaponBehaviour = behaviour;
    w.minDamage = min_damage;
    w.maxDamage = max_damage;
    w.attackSpeed1 = speed1;
    w.attackSpeed2 = speed2;
    w.attackRange = range;
    return w;
}

float WeaponInfo::Damage(engine::Random& random) const {
    // Each call advances the generator, so a strike that needs one figure for several targets must
    // draw once and keep it.
    return random.range(minDamage, maxDamage);
}

} // namespace TarkelVoxel
