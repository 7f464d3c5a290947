// Which contact manifolds touch, and which pairs of physics records touch through at least one:
// the bookkeeping behind contact-begin and trigger-enter events. It mirrors the dispatcher's
// manifold array (appended at the end, removed by swapping in the last), so each step's scan costs
// one look per manifold and the pair table is touched only when a touch begins or ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace engine {

class ContactTracker {
public:
    // The creation numbers of the two records, lower first.
    using PairKey = std::pair<uint64_t, uint64_t>;

    void manifold_added() { touching_.push_back(0); }
    // Before the manifold at `index` is removed. Outside a step (a body rebuilt, a collider
    // switched off) a pair that stops touching is remembered until the next scan, so that a pair
    // still touching after the rebuild does not begin again.
    void manifold_removed(size_t index, const PairKey& key, bool in_step);
    // After a step, for each manifold: a manifold begins touching when a point is within the
    // touch distance and stays touching while it has points. True when its pair began touching.
    bool update(size_t index, const PairKey& key, bool has_points, bool within_touch);
    // Ends a scan: remembered pairs that did not touch again are gone.
    void end_scan() { grace_.clear(); }

    bool touching(const PairKey& key) const { return counts_.count(key) != 0; }
    size_t touching_pairs() const { return counts_.size(); }

private:
    void release(const PairKey& key, bool in_step);

    std::vector<uint8_t> touching_;
    std::map<PairKey, int> counts_;
    std::set<PairKey> grace_;
};

} // namespace engine
