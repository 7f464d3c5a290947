#pragma once

// The registered names a "verisor" has found, by key, so that checking them again needs no
// storage and can be answered on an I/O thread. Only names found registered are kept: a name
// never changes hands or letters once registered, on any server of a shared database, so an
// entry never goes stale, while a free name may be taken at any moment. Bounded: when full it
// starts again empty.

#include <cstddef>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace server {

class NameCache {
public:
    // Some 100 bytes an entry.
    // Its buckets are made at once: growing them would hold every reader back while they move.
    explicit NameCache(std::size_t capacity = 131072) : capacity_(capacity) {
        names_.reserve(capacity);
    }

    // The stored name registered under this key, if it has been found before.
    std::optional<std::string> find(const std::string& key) const;
    void remember(const std::string& key, const std::string& name);
    std::size_t size() const;

private:
    const std::size_t capacity_;
    mutable std::shared_mutex mutex_;
    std::unordered_map<std::string, std::string> names_;
};

} // namespace server
