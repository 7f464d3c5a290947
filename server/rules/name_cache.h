#pragma once

// The registered names, by key, so that a "verisor" of a registered name needs no storage and is
// answered on an I/O thread. Only registered names are kept: a name never changes hands or
// letters once registered, on any server of a shared database, so an entry never goes stale,
// while a free name may be taken at any moment (by another server too), so "free" is always
// asked of the store.
//
// Two parts within one capacity: the names read from the store at start (up to the capacity),
// never changed after and so read without a lock; and the names found or registered since, in
// the room left, which start again empty when full. A name beyond the capacity is asked of the
// store each time.

#include "server/store/player_store.h"

#include <cstddef>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace server {

class NameCache {
public:
    // Some 130 bytes a name of up to 15 bytes (key and name held in place), more for longer ones.
    explicit NameCache(std::size_t capacity = 131072, std::vector<NameEntry> loaded = {});

    // The stored name registered under this key, if it is in memory.
    std::optional<std::string> find(const std::string& key) const;
    // Appends the stored name to `out` and answers true, if it is in memory.
    bool append_name(const std::string& key, std::string& out) const;
    void remember(const std::string& key, const std::string& name);
    std::size_t size() const;

private:
    using Names = std::unordered_map<std::string, std::string>;

    const Names loaded_; // read-only once made
    const std::size_t room_;
    mutable std::shared_mutex mutex_;
    Names found_;
};

} // namespace server
