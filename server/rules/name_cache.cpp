#include "server/rules/name_cache.h"

#include <mutex>

namespace server {

std::optional<std::string> NameCache::find(const std::string& key) const {
    std::shared_lock lock(mutex_);
    const auto found = names_.find(key);
    if (found == names_.end()) {
        return std::nullopt;
    }
    return found->second;
}

void NameCache::remember(const std::string& key, const std::string& name) {
    std::unique_lock lock(mutex_);
    if (names_.size() >= capacity_ && names_.count(key) == 0) {
        // Cheaper than keeping an order of use, and the names checked often return at once.
        names_.clear();
    }
    names_.emplace(key, name);
}

std::size_t NameCache::size() const {
    std::shared_lock lock(mutex_);
    return names_.size();
}

} // namespace server
