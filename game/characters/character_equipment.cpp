// The hand slots: which item each hand holds, placing items and weapons with their hand rules,
// the equipment step at creation and the weapon re-application of the first frame.
#include "engine/core/object.h"
#include "engine/math/types.h"
#include "game/characters/character_behaviour.h"
#include "game/characters/item.h"
#include "game/characters/weapon.h"

namespace TarkelVoxel {

namespace {

// Works out what each hand holds from the scene hierarchy: the held item is the first child of the
// hand's holder node, and a body without hands, a missing holder or an empty one gives null.
// Placing an item therefore means reparenting it, and the weapon form adds the rules for what the
// other hand may keep before it applies the weapon's parameters. Creation seats the items through
// these same calls, while the first-frame step only sets parameters again.
Item* held_in(const BehaviourSetting& setting, const engine::Ref<engine::Object>& holder) {
    if (!setting.HasHand())
        return nullptr;
    engine::Object* h = holder.get();
    if (h == nullptr || h->transform().child_count() == 0)
        return nullptr;
    return h->transform().child(0)->object().get_component<Item>();
}

} // namespace

Item* CharacterBehaviour::HoldingItemL() const {
    return held_in(behaviourSetting, itemHolder.HandLHolder);
}

Item* CharacterBehaviour::HoldingItemR() const {
    return held_in(behaviourSetting, itemHolder.HandRHolder);
}

void CharacterBehaviour::SetItem(Item* item, bool leftHand) {
    if (!behaviourSetting.HasHand())
        return;
    engine::Object* holder = (leftHand ? itemHolder.HandLHolder : itemHolder.HandRHolder).get();
    if (holder == nullptr)
        return;
    // Passing null or a dead item is how callers empty a hand.
    if (item == nullptr || !item->alive()) {
        itemHolder.ClearHand(leftHand);
        return;
    }
    ItemBehaviour kind = item->ItemBehaviourID();
    // Detached first, so an item already in the hand survives that hand's clearing.
    engine::Transform& tf = item->transform();
    tf.set_parent(nullptr);
    // A two-handed item empties both hands and goes to the left one, even when the right was asked
    // for.
    if (kind == ItemBehaviour::TwoHands) {
        itemHolder.ClearHand();
        holder = itemHolder.HandLHolder.get();
        if (holder == nullptr)
            return; // no left hand to hold it: it stays where it was put down
    } else {
        itemHolder.ClearHand(leftHand);
    }
    // Parent first: the local values below are relative to the holder and seat the item exactly on
    // it.
    tf.set_parent(&holder->transform());
    tf.set_local_position(engine::Vec3(0.0f));
    tf.set_local_rotation(engine::quat_identity());
    tf.set_local_scale(engine::Vec3(1.0f));
}

void CharacterBehaviour::SetItem(engine::Transform* tf, bool leftHand) {
    SetItem(tf ? tf->object().get_component<Item>() : nullptr, leftHand);
}

void CharacterBehaviour::SetItem(Weapon* weapon) {
    if (!behaviourSetting.HasHand())
        return;
    if (weapon == nullptr || !weapon->alive()) {
        SetWeaponInfo();
        SetItem(static_cast<Item*>(nullptr), true);
        SetItem(static_cast<Item*>(nullptr), false);
        return;
    }
    if (weapon->IsShield()) {
        SetItem(weapon, false);
        Weapon* left = as_weapon(HoldingItemL());
        if (left != nullptr && left->ItemBehaviourID() == ItemBehaviour::Single)
            return;
        // The left weapon is not single-handed here, so it gives way to the shield.
        if (left != nullptr) {
            SetItem(static_cast<Item*>(nullptr), true);
            return;
        }
        SetWeaponInfo(behaviourSetting.DefaultHand);
        return;
    }
    SetItem(weapon, true);
    switch (weapon->ItemBehaviourID()) {
    case ItemBehaviour::Double:
        SetItem(Item::SpawnItem(weapon), false);
        break;
    case ItemBehaviour::Single:
        // A single-handed weapon displaces another weapon from the right hand but leaves a shield
        // there.
        if (Weapon* right = as_weapon(HoldingItemR()); right != nullptr && !right->IsShield())
            SetItem(static_cast<Item*>(nullptr), false);
        break;
    case ItemBehaviour::None:
    case ItemBehaviour::TwoHands:
        SetItem(static_cast<Item*>(nullptr), false);
        break;
    }
    SetWeaponInfo(*weapon);
}

void CharacterBehaviour::EquipAtCreation() {
    // The left item decides whenever there is one; a weapon on the right counts only if the left
    // hand is empty.
    Item* held = HoldingItemL() ? HoldingItemL() : HoldingItemR();
    if (!behaviourSetting.HasHand()) {
        SetWeaponInfo(behaviourSetting.DefaultHand);
        return;
    }
    if (Weapon* w = as_weapon(held)) {
        SetItem(w);
        return;
    }
    // Each hand's item is re-seated; the first frame sets the weapon parameters.
    SetItem(HoldingItemL(), true);
    // The right hand is read only now, because seating a two-handed item on the left has just
    // cleared it.
    SetItem(HoldingItemR(), false);
}

void CharacterBehaviour::FixAniParam() {
    FixAniParamFlag = false;
    Item* held = HoldingItemL() ? HoldingItemL() : HoldingItemR();
    if (Weapon* w = as_weapon(held))
        SetWeaponInfo(*w);
    else
        SetWeaponInfo();
}

} // namespace TarkelVoxel
