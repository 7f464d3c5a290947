// Items: their copies and their removal.
#include "game/characters/item.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/runtime/engine.h"

namespace TarkelVoxel {

const std::array<const char*, 4>& enum_names(ItemBehaviour) {
    static const std::array<const char*, 4> names{"None", "Single", "Double", "TwoHands"};
    return names;
}

engine::Transform* Item::SpawnItem(const Item* item) {
    if (item == nullptr || !item->alive())
        return nullptr;
    // Into the running scene, also when the item is a template.
    engine::Object* copy = item->engine().scene().instantiate(item->object());
    copy->name = item->ItemName();
    return &copy->transform();
}

engine::Transform* Item::SpawnItem(const engine::Transform* tf) {
    return SpawnItem(tf ? tf->object().get_component<Item>() : nullptr);
}

void Item::DespawnItem(Item* item) {
    if (item != nullptr && item->alive())
        item->scene().destroy_immediate(item->object());
}

} // namespace TarkelVoxel
