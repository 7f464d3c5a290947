// The handle pool: a free list of slots whose generation moves on at each removal.
#include "engine/core/handle.h"

namespace engine {

Handle HandlePool::add(void* target) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    slots_[index].target = target;
    return Handle{index, slots_[index].generation};
}

void HandlePool::remove(Handle h) {
    if (get(h) == nullptr)
        return;
    Slot& s = slots_[h.index];
    s.target = nullptr;
    ++s.generation;
    if (s.generation == 0)
        s.generation = 1;
    free_.push_back(h.index);
}

} // namespace engine
