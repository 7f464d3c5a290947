// Clearing the hand slots.
#include "game/characters/item_holder.h"

#include "game/characters/item.h"

namespace TarkelVoxel {

namespace {

// Empties a hand slot by destroying its first child over and over; DespawnItem removes it at once,
// so the next child moves up to index 0.
void clear_holder(const engine::Ref<engine::Object>& holder) {
    engine::Object* h = holder.get();
    if (h == nullptr)
        return;
    // Taken before the loop, because a live count would drop with each removal and end the loop
    // halfway.
    size_t n = h->transform().child_count();
    for (size_t i = 0; i < n; ++i) {
        engine::Transform* first = h->transform().child(0);
        Item::DespawnItem(first ? first->object().get_component<Item>() : nullptr);
    }
}

} // namespace

void ItemHolder::ClearHandL() const {
    clear_holder(HandLHolder);
}

void ItemHolder::ClearHandR() const {
    clear_holder(HandRHolder);
}

void ItemHolder::ClearHand(bool left) const {
    if (left)
        ClearHandL();
    else
        ClearHandR();
}

void ItemHolder::ClearHand() const {
    ClearHandL();
    ClearHandR();
}

} // namespace TarkelVoxel
