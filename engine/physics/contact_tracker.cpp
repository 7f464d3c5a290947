// Contact bookkeeping: per-manifold touch flags and per-pair touch counts.
#include "engine/physics/contact_tracker.h"

namespace engine {

void ContactTracker::manifold_removed(size_t index, const PairKey& key, bool in_step) {
    if (index >= touching_.size())
        return;
    if (touching_[index] != 0)
        release(key, in_step);
    touching_[index] = touching_.back();
    touching_.pop_back();
}

bool ContactTracker::update(size_t index, const PairKey& key, bool has_points, bool within_touch) {
    if (index >= touching_.size())
        return false;
    bool was = touching_[index] != 0;
    bool now = was ? has_points : within_touch;
    if (was == now)
        return false;
    touching_[index] = now ? 1 : 0;
    if (!now) {
        release(key, true);
        return false;
    }
    if (counts_[key]++ != 0)
        return false;
    // A pair that touched before a rebuild and touches again right after it goes on touching.
    return grace_.erase(key) == 0;
}

void ContactTracker::release(const PairKey& key, bool in_step) {
    auto it = counts_.find(key);
    if (it == counts_.end())
        return;
    if (--it->second > 0)
        return;
    counts_.erase(it);
    if (!in_step)
        grace_.insert(key);
}

} // namespace engine
