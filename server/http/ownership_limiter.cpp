#include "server/http/ownership_limiter.h"

#include <algorithm>
#include <cmath>

namespace server {

OwnershipLimiter::OwnershipLimiter(OwnershipLimit limit, std::size_t max_records)
    : limit_{std::max(1, limit.name_failures), std::max(0, limit.address_failures),
             std::max(1, limit.first_lock_seconds),
             std::max(limit.first_lock_seconds, limit.longest_lock_seconds)},
      names_(max_records), addresses_(max_records) {}

// A lock about to start, or one in force, lets one try through at a time: otherwise many
// connections at once would all slip past it before the first failure is counted.
int OwnershipLimiter::wait_before(const std::string& key, const ClientAddress* address,
                                  Clock::time_point now) {
    address = counted(address);
    std::lock_guard lock(mutex_);
    Record* from = address ? addresses_.find(*address) : nullptr;
    if (from) {
        forget_if_quiet(*from, now);
        if (const int wait = remaining(*from, now)) {
            return wait;
        }
        const int in_flight = tries(address_tries_, *address);
        if (from->failures > 0 && in_flight > 0 &&
            from->failures + in_flight >= limit_.address_failures) {
            return 1;
        }
    }
    Record* name = names_.find(key);
    if (name) {
        forget_if_quiet(*name, now);
    }
    const int failures = name ? name->failures : 0;
    const int locked = name ? remaining(*name, now) : 0;
    const bool clean = address && (!from || from->failures == 0);
    if (locked > 0 && !clean) {
        return locked;
    }
    const int in_flight = tries(name_tries_, key);
    if (in_flight > 0 && (locked > 0 || failures + in_flight >= limit_.name_failures)) {
        return 1;
    }
    ++name_tries_[key];
    if (address) {
        ++address_tries_[*address];
    }
    return 0;
}

void OwnershipLimiter::finished(const std::string& key, const ClientAddress* address) {
    address = counted(address);
    std::lock_guard lock(mutex_);
    end_try(key, address);
}

OwnershipLimiter::Failure OwnershipLimiter::failed(const std::string& key,
                                                   const ClientAddress* address,
                                                   Clock::time_point now) {
    address = counted(address);
    std::lock_guard lock(mutex_);
    end_try(key, address);
    Failure f;
    Record& name = names_.use(key, Record{});
    f.name_locked_now = count(name, limit_.name_failures, now);
    f.name_failures = name.failures;
    f.retry_after = remaining(name, now);
    if (address) {
        Record& from = addresses_.use(*address, Record{});
        count(from, limit_.address_failures, now);
        f.retry_after = std::max(f.retry_after, remaining(from, now));
    }
    return f;
}

template <class Map, class Key> int OwnershipLimiter::tries(const Map& map, const Key& key) {
    const auto found = map.find(key);
    return found == map.end() ? 0 : found->second;
}

template <class Map, class Key> void OwnershipLimiter::end(Map& map, const Key& key) {
    const auto found = map.find(key);
    if (found != map.end() && --found->second <= 0) {
        map.erase(found);
    }
}

void OwnershipLimiter::end_try(const std::string& key, const ClientAddress* address) {
    end(name_tries_, key);
    if (address) {
        end(address_tries_, *address);
    }
}

// One name's best cycle for a guesser: its free failures, a guess as each of the first j locks
// ends, then quiet until the record is forgotten and the free failures come back; or, past the
// cycle, a guess per longest lock. On top, every other address may try once per forgetting
// period while the name is locked.
double OwnershipLimiter::sustained_guesses_per_second(const OwnershipLimit& limit,
                                                      double addresses) {
    const double longest = std::max(limit.first_lock_seconds, limit.longest_lock_seconds);
    const double forget = longest;
    double best = 1.0 / longest;
    double elapsed = 0;
    for (int j = 0; j <= 64; ++j) {
        const double lock = std::min(longest, std::ldexp(limit.first_lock_seconds, j));
        best = std::max(best, (limit.name_failures + j) / (elapsed + std::max(lock, forget)));
        elapsed += lock;
    }
    return best + addresses / forget;
}

double OwnershipLimiter::mean_seconds_to_guess(const OwnershipLimit& limit, double addresses,
                                               double kid_range) {
    return (kid_range / 2) / sustained_guesses_per_second(limit, addresses);
}

const ClientAddress* OwnershipLimiter::counted(const ClientAddress* address) const {
    return limit_.address_failures > 0 ? address : nullptr;
}

int OwnershipLimiter::remaining(const Record& r, Clock::time_point now) {
    if (now >= r.locked_until) {
        return 0;
    }
    const std::chrono::duration<double> left = r.locked_until - now;
    return std::max(1, static_cast<int>(std::ceil(left.count())));
}

void OwnershipLimiter::forget_if_quiet(Record& r, Clock::time_point now) const {
    if (r.failures > 0 && now >= r.locked_until &&
        now - r.last_failure >= std::chrono::seconds(limit_.longest_lock_seconds)) {
        r = Record{};
    }
}

bool OwnershipLimiter::count(Record& r, int threshold, Clock::time_point now) const {
    forget_if_quiet(r, now);
    ++r.failures;
    r.last_failure = now;
    if (now < r.locked_until || r.failures < threshold) {
        return false;
    }
    const int doublings = std::min(r.locks, 30);
    const double seconds = std::min<double>(limit_.longest_lock_seconds,
                                            std::ldexp(limit_.first_lock_seconds, doublings));
    ++r.locks;
    r.locked_until =
        now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    return true;
}

} // namespace server
