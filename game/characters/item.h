// A holdable item: a scene object carrying this component, held by being the first child of a
// hand holder. Also makes and removes item copies.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/core/class_registry.h"
#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace TarkelVoxel {

// How an item occupies the hands.
enum class ItemBehaviour : int32_t {
    None,
    Single,   // one-handed; may share the hands with a shield
    Double,   // a pair: the right hand gets a copy
    TwoHands, // always in the left hand, both hands cleared first
};

const std::array<const char*, 4>& enum_names(ItemBehaviour);

class Item : public engine::Component {
public:
    enum class ItemList : int32_t { None, Hand, Axe, Shield, Spear, Sword };

    template <typename T> static void describe_item(engine::ClassInfo<T>& c) {
        c.field("itemName", &Item::itemName).field("itemBehaviourID", &Item::itemBehaviourID);
    }
    static void describe(engine::ClassInfo<Item>& c) { describe_item(c); }

    virtual const std::string& ItemName() const { return itemName; }
    virtual ItemBehaviour ItemBehaviourID() const { return itemBehaviourID; }

    // A copy of the item's object with no parent, named after the item; null for no item.
    static engine::Transform* SpawnItem(const Item* item);
    static engine::Transform* SpawnItem(const engine::Transform* tf);
    // Destroys the item's object at once, so it stops being a child of its holder now.
    static void DespawnItem(Item* item);

    // For code that builds items without a file.
    void set_item(std::string name, ItemBehaviour behaviour) {
        itemName = std::move(name);
        itemBehaviourID = behaviour;
    }

protected:
    std::string itemName;
    ItemBehaviour itemBehaviourID = ItemBehaviour::None;
};

} // namespace TarkelVoxel
