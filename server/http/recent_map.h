#pragma once

// A map that remembers at most a fixed number of keys: when it is full, the key used least
// recently is forgotten. The limits keep their per-client and per-name records in it, so a flood
// of new keys costs memory up to the bound and no more. Not thread-safe.

#include <cstddef>
#include <list>
#include <unordered_map>
#include <utility>

namespace server {

template <class Key, class Value, class Hash = std::hash<Key>> class RecentMap {
public:
    explicit RecentMap(std::size_t max_keys) : max_keys_(max_keys > 0 ? max_keys : 1) {}

    // The key's value, made from `fresh` when the key is new (forgetting the oldest if full);
    // either way the key becomes the most recently used.
    Value& use(const Key& key, const Value& fresh) {
        const auto found = index_.find(key);
        if (found != index_.end()) {
            recent_.splice(recent_.begin(), recent_, found->second);
            return recent_.front().second;
        }
        if (index_.size() >= max_keys_) {
            index_.erase(recent_.back().first);
            recent_.pop_back();
        }
        recent_.emplace_front(key, fresh);
        index_.emplace(key, recent_.begin());
        return recent_.front().second;
    }

    // The key's value if it is remembered; does not count as a use.
    Value* find(const Key& key) {
        const auto found = index_.find(key);
        return found == index_.end() ? nullptr : &found->second->second;
    }

    std::size_t size() const { return index_.size(); }

private:
    using Entries = std::list<std::pair<Key, Value>>; // most recently used first

    const std::size_t max_keys_;
    Entries recent_;
    std::unordered_map<Key, typename Entries::iterator, Hash> index_;
};

} // namespace server
