#include "server/rules/name_cache.h"

#include <algorithm>
#include <mutex>

namespace server {
namespace {

std::unordered_map<std::string, std::string> by_key(std::vector<NameEntry> names,
                                                    std::size_t capacity) {
    std::unordered_map<std::string, std::string> map;
    const std::size_t count = std::min(names.size(), capacity);
    map.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        map.emplace(std::move(names[i].key), std::move(names[i].name));
    }
    return map;
}

// Buckets made at once for the names found after start, so that the first ones found do not hold
// the readers back while the buckets grow; beyond it they grow as names come.
constexpr std::size_t initial_room = 131072;

} // namespace

NameCache::NameCache(std::size_t capacity, std::vector<NameEntry> loaded)
    : loaded_(by_key(std::move(loaded), capacity)), room_(capacity - loaded_.size()) {
    found_.reserve(std::min(room_, initial_room));
}

std::optional<std::string> NameCache::find(const std::string& key) const {
    std::string name;
    if (!append_name(key, name)) {
        return std::nullopt;
    }
    return name;
}

bool NameCache::append_name(const std::string& key, std::string& out) const {
    if (const auto at_start = loaded_.find(key); at_start != loaded_.end()) {
        out += at_start->second;
        return true;
    }
    std::shared_lock lock(mutex_);
    const auto found = found_.find(key);
    if (found == found_.end()) {
        return false;
    }
    out += found->second;
    return true;
}

void NameCache::remember(const std::string& key, const std::string& name) {
    if (room_ == 0 || loaded_.count(key) != 0) {
        return;
    }
    std::unique_lock lock(mutex_);
    if (found_.size() >= room_ && found_.count(key) == 0) {
        // Cheaper than keeping an order of use, and the names checked often return at once.
        found_.clear();
    }
    found_.emplace(key, name);
}

std::size_t NameCache::size() const {
    std::shared_lock lock(mutex_);
    return loaded_.size() + found_.size();
}

} // namespace server
