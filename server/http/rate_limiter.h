#pragma once

// A token bucket per client address. The table of addresses is bounded: when it is full the
// address seen least recently is forgotten (it starts again with a full bucket), so a flood of
// addresses costs memory up to the bound and no more.

#include "server/http/client_address.h"
#include "server/http/recent_map.h"
#include "server/options.h"

#include <chrono>
#include <cstddef>
#include <mutex>

namespace server {

class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    RateLimiter(RateLimit limit, std::size_t max_addresses);
    RateLimiter(const RateLimiter&) = delete;
    RateLimiter& operator=(const RateLimiter&) = delete;

    bool enabled() const { return limit_.per_minute > 0; }

    // Takes a token for the address: 0 when there was one, otherwise the whole seconds until
    // there will be (at least 1), for a Retry-After header.
    int take(const ClientAddress& address, Clock::time_point now = Clock::now());
    // Returns a token taken for a request that turned out not to need one.
    void give_back(const ClientAddress& address);
    // Whether the address has a token now, without taking it.
    bool has_token(const ClientAddress& address, Clock::time_point now = Clock::now());

    std::size_t addresses() const;

private:
    struct Bucket {
        double tokens = 0;
        Clock::time_point filled;
    };

    Bucket& bucket(const ClientAddress& address, Clock::time_point now);
    void refill(Bucket& b, Clock::time_point now) const;

    const RateLimit limit_;
    const double per_second_;
    mutable std::mutex mutex_;
    RecentMap<ClientAddress, Bucket, ClientAddressHash> buckets_;
};

} // namespace server
