#pragma once

// Keeps a name from being taken by guessing its "kid". A wrong-kid write is counted against the
// name and against the client address it came from; past OwnershipLimit's counts either is
// locked for a time that doubles with each lock:
// - a locked address has none of its writes with a kid tried, so its guesses cannot succeed;
// - a locked name answers wrong-kid writes 429, and is tried only for addresses with no failure
//   on record, so a crowd of addresses gets one guess each per period. The name's owner, who
//   never sends a wrong kid, keeps writing.
// Loopback clients are exempt, as from the rate limits, unless --rate-limit-loopback. When
// addresses are not counted (address_failures 0, for a server behind a proxy, where one address
// is everyone's) no client has a record of its own, and all count as failed ones while a name is
// locked.

#include "server/http/client_address.h"
#include "server/http/recent_map.h"
#include "server/options.h"

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server {

class OwnershipLimiter {
public:
    using Clock = std::chrono::steady_clock;

    OwnershipLimiter(OwnershipLimit limit, std::size_t max_records);

    // Before a write with a kid for the name `key` from `address` (null: no record of its own):
    // 0 when it may be tried, otherwise the whole seconds to wait (a 429's Retry-After). A 0
    // holds the try open until failed() or finished(): tries in flight count as failures to come,
    // so that many connections at once cannot slip past a lock about to start or just ended.
    int wait_before(const std::string& key, const ClientAddress* address,
                    Clock::time_point now = Clock::now());
    // Ends a try that was not refused for a wrong kid: served, refused otherwise, or failed.
    void finished(const std::string& key, const ClientAddress* address);

    struct Failure {
        int retry_after = 0; // > 0: answer 429 with this, the name or the address being locked
        bool name_locked_now = false; // this failure locked the name: log it, once per lock
        int name_failures = 0;
    };
    // After a tried write was refused because the name belongs to another kid.
    Failure failed(const std::string& key, const ClientAddress* address,
                   Clock::time_point now = Clock::now());

    // How many wrong kids one name can be sent a second at most, on average over any length of
    // time, by a guesser using `addresses` client addresses. The mean time to guess a kid drawn
    // from [0, kid_range) is half the range over this rate.
    static double sustained_guesses_per_second(const OwnershipLimit& limit, double addresses);
    static double mean_seconds_to_guess(const OwnershipLimit& limit, double addresses,
                                        double kid_range);

private:
    struct Record {
        int failures = 0;
        int locks = 0;
        Clock::time_point locked_until{};
        Clock::time_point last_failure{};
    };

    // The address, or none when addresses are not counted (address_failures 0).
    const ClientAddress* counted(const ClientAddress* address) const;
    // Seconds left of the record's lock, 0 when unlocked.
    static int remaining(const Record& r, Clock::time_point now);
    void forget_if_quiet(Record& r, Clock::time_point now) const;
    // Tries let through and not yet ended, by name and by address; a key is there only while
    // it has some, so these hold no more than the requests in flight.
    template <class Map, class Key> static int tries(const Map& map, const Key& key);
    template <class Map, class Key> static void end(Map& map, const Key& key);
    void end_try(const std::string& key, const ClientAddress* address);
    // Counts a failure; true when it started a lock.
    bool count(Record& r, int threshold, Clock::time_point now) const;

    const OwnershipLimit limit_;
    std::mutex mutex_;
    RecentMap<std::string, Record> names_;
    RecentMap<ClientAddress, Record, ClientAddressHash> addresses_;
    std::unordered_map<std::string, int> name_tries_;
    std::unordered_map<ClientAddress, int, ClientAddressHash> address_tries_;
};

} // namespace server
