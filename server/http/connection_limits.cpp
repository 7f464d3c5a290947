#include "server/http/connection_limits.h"

#include <sys/resource.h>

#include <algorithm>
#include <filesystem>

namespace server {

std::optional<ConnectionLimits::Slot> ConnectionLimits::admit(const ClientAddress& address) {
    std::lock_guard lock(mutex_);
    if (open_ >= total_) {
        return std::nullopt;
    }
    int& from_client = per_client_[address];
    if (from_client >= per_address_) {
        if (from_client == 0) {
            per_client_.erase(address);
        }
        return std::nullopt;
    }
    ++from_client;
    ++open_;
    return Slot(*this, address);
}

int ConnectionLimits::open() const {
    std::lock_guard lock(mutex_);
    return open_;
}

void ConnectionLimits::release(const ClientAddress& address) {
    std::lock_guard lock(mutex_);
    --open_;
    const auto it = per_client_.find(address);
    if (it != per_client_.end() && --it->second <= 0) {
        per_client_.erase(it);
    }
}

namespace {

int open_descriptors() {
    std::error_code error;
    int count = 0;
    for (std::filesystem::directory_iterator it("/proc/self/fd", error), end; !error && it != end;
         it.increment(error)) {
        ++count;
    }
    return error ? 64 : count; // a guess where /proc is missing
}

} // namespace

int connections_within_descriptor_limit(int wanted, int reserve) {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return std::max(1, wanted);
    }
    const long long spare = static_cast<long long>(limit.rlim_cur) - open_descriptors() -
                            static_cast<long long>(reserve);
    return static_cast<int>(std::clamp<long long>(spare, 1, std::max(1, wanted)));
}

} // namespace server
