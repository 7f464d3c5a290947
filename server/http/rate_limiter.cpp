#include "server/http/rate_limiter.h"

#include <algorithm>
#include <cmath>

namespace server {

RateLimiter::RateLimiter(RateLimit limit, std::size_t max_addresses)
    : limit_{limit.per_minute, std::max(1, limit.burst)}, per_second_(limit.per_minute / 60.0),
      max_addresses_(std::max<std::size_t>(1, max_addresses)) {}

int RateLimiter::take(const ClientAddress& address, Clock::time_point now) {
    if (!enabled()) {
        return 0;
    }
    std::lock_guard lock(mutex_);
    Bucket& b = bucket(address, now);
    if (b.tokens >= 1) {
        b.tokens -= 1;
        return 0;
    }
    const double wait = (1 - b.tokens) / per_second_;
    return std::max(1, static_cast<int>(std::ceil(wait)));
}

void RateLimiter::give_back(const ClientAddress& address) {
    if (!enabled()) {
        return;
    }
    std::lock_guard lock(mutex_);
    const auto found = index_.find(address);
    if (found != index_.end()) {
        Bucket& b = *found->second;
        b.tokens = std::min<double>(limit_.burst, b.tokens + 1);
    }
}

bool RateLimiter::has_token(const ClientAddress& address, Clock::time_point now) {
    if (!enabled()) {
        return true;
    }
    std::lock_guard lock(mutex_);
    return bucket(address, now).tokens >= 1;
}

std::size_t RateLimiter::addresses() const {
    std::lock_guard lock(mutex_);
    return index_.size();
}

RateLimiter::Bucket& RateLimiter::bucket(const ClientAddress& address, Clock::time_point now) {
    const auto found = index_.find(address);
    if (found != index_.end()) {
        recent_.splice(recent_.begin(), recent_, found->second);
        refill(recent_.front(), now);
        return recent_.front();
    }
    if (index_.size() >= max_addresses_) {
        index_.erase(recent_.back().address);
        recent_.pop_back();
    }
    recent_.push_front(Bucket{address, static_cast<double>(limit_.burst), now});
    index_.emplace(address, recent_.begin());
    return recent_.front();
}

void RateLimiter::refill(Bucket& b, Clock::time_point now) const {
    const std::chrono::duration<double> elapsed = now - b.filled;
    if (elapsed.count() > 0) {
        b.tokens = std::min<double>(limit_.burst, b.tokens + elapsed.count() * per_second_);
        b.filled = now;
    }
}

} // namespace server
