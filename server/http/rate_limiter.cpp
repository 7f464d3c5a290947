#include "server/http/rate_limiter.h"

#include <algorithm>
#include <cmath>

namespace server {

RateLimiter::RateLimiter(RateLimit limit, std::size_t max_addresses)
    : limit_{limit.per_minute, std::max(1, limit.burst)}, per_second_(limit.per_minute / 60.0),
      buckets_(max_addresses) {}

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
    if (Bucket* b = buckets_.find(address)) {
        b->tokens = std::min<double>(limit_.burst, b->tokens + 1);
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
    return buckets_.size();
}

RateLimiter::Bucket& RateLimiter::bucket(const ClientAddress& address, Clock::time_point now) {
    Bucket& b = buckets_.use(address, Bucket{static_cast<double>(limit_.burst), now});
    refill(b, now);
    return b;
}

void RateLimiter::refill(Bucket& b, Clock::time_point now) const {
    const std::chrono::duration<double> elapsed = now - b.filled;
    if (elapsed.count() > 0) {
        b.tokens = std::min<double>(limit_.burst, b.tokens + elapsed.count() * per_second_);
        b.filled = now;
    }
}

} // namespace server
