// Which connection gives way at a cap: the one that has been idle, or receiving its request, for
// longest, the address's own first at its cap; never one whose request is being answered.

#include "server/http/connection_limits.h"

#include <boost/asio/ip/address.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using server::ConnectionLimits;

server::ClientAddress from(const std::string& ip) {
    return server::client_address(boost::asio::ip::make_address(ip));
}

// Slots that record being told to close, as a connection would close itself.
class Crowd {
public:
    Crowd(int total, int per_address) : limits_(total, per_address) {}

    // The index of the new slot, or -1 when it was refused.
    int admit(const std::string& ip) {
        auto slot = limits_.admit(from(ip));
        if (!slot) {
            return -1;
        }
        const int index = static_cast<int>(slots_.size());
        evicted_.push_back(std::make_shared<bool>(false));
        slot->on_evict([flag = evicted_.back()] { *flag = true; });
        slots_.push_back(std::make_unique<ConnectionLimits::Slot>(std::move(*slot)));
        return index;
    }
    ConnectionLimits::Slot& slot(int i) { return *slots_.at(static_cast<std::size_t>(i)); }
    // The slots told to close so far, which then close.
    std::vector<int> evicted() {
        std::vector<int> which;
        for (std::size_t i = 0; i < evicted_.size(); ++i) {
            if (*evicted_[i]) {
                which.push_back(static_cast<int>(i));
            }
        }
        return which;
    }
    void close(int i) { slots_.at(static_cast<std::size_t>(i)).reset(); }
    ConnectionLimits& limits() { return limits_; }

private:
    ConnectionLimits limits_;
    std::vector<std::unique_ptr<ConnectionLimits::Slot>> slots_;
    std::vector<std::shared_ptr<bool>> evicted_;
};

TEST(ConnectionLimits, TheConnectionIdleLongestGivesWayAtTheTotal) {
    Crowd crowd(3, 10);
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(crowd.admit("127.0.0." + std::to_string(i + 1)), i);
    }
    // Idle in the order 1, 0, 2; 1 then starts a request and is idle again, now the youngest.
    crowd.slot(1).idle();
    crowd.slot(0).idle();
    crowd.slot(2).idle();
    crowd.slot(1).reading();
    crowd.slot(1).busy();
    crowd.slot(1).idle();
    EXPECT_EQ(crowd.admit("127.0.0.9"), 3);
    EXPECT_EQ(crowd.evicted(), std::vector<int>{0});
    // The place is promised until the evicted connection goes, and counted until then.
    EXPECT_EQ(crowd.limits().open(), 4);
    EXPECT_EQ(crowd.admit("127.0.0.10"), 4);
    EXPECT_EQ(crowd.evicted(), (std::vector<int>{0, 2}));
    crowd.close(0);
    crowd.close(2);
    EXPECT_EQ(crowd.limits().open(), 3);
}

TEST(ConnectionLimits, TheOldestOfIdleAndHalfSentGivesWayAndBusyOnesNever) {
    Crowd crowd(3, 10);
    for (int i = 0; i < 3; ++i) {
        crowd.admit("127.0.0." + std::to_string(i + 1));
    }
    const auto later = [] { std::this_thread::sleep_for(std::chrono::milliseconds(2)); };
    // A stalled request is older than a keep-alive client's short pause: it goes first.
    crowd.slot(0).busy();
    crowd.slot(2).reading();
    later();
    crowd.slot(1).reading();
    later();
    crowd.slot(0).idle();
    EXPECT_EQ(crowd.admit("127.0.0.9"), 3);
    EXPECT_EQ(crowd.evicted(), std::vector<int>{2});
    crowd.slot(3).busy();
    EXPECT_EQ(crowd.admit("127.0.0.9"), 4);
    EXPECT_EQ(crowd.evicted(), (std::vector<int>{1, 2}));
    // Every connection counted is busy, or not started: refused, and nobody else told to close.
    crowd.slot(0).busy();
    crowd.slot(4).busy();
    EXPECT_EQ(crowd.admit("127.0.0.9"), -1);
    EXPECT_EQ(crowd.evicted(), (std::vector<int>{1, 2}));
    crowd.close(1);
    crowd.close(2);
    EXPECT_EQ(crowd.admit("127.0.0.9"), -1); // 0, 3 and 4 busy, 5 would be the fourth
}

TEST(ConnectionLimits, AtTheAddressCapTheAddressesOwnConnectionGivesWay) {
    // Behind one address (a NAT), newcomers take the places of that address's idle
    // connections, not of anyone else's, however long those have been idle.
    Crowd crowd(10, 2);
    const int other = crowd.admit("198.51.100.7");
    const int first = crowd.admit("127.0.0.1");
    const int second = crowd.admit("127.0.0.1");
    crowd.slot(other).idle();
    crowd.slot(first).idle();
    crowd.slot(second).idle();
    EXPECT_GE(crowd.admit("127.0.0.1"), 0);
    EXPECT_EQ(crowd.evicted(), std::vector<int>{first});
    // An IPv6 client counts by its /64.
    const int v6a = crowd.admit("2001:db8:1:2::1");
    const int v6b = crowd.admit("2001:db8:1:2::2");
    crowd.slot(v6a).busy();
    crowd.slot(v6b).busy();
    EXPECT_EQ(crowd.admit("2001:db8:1:2:ffff::3"), -1);
    EXPECT_GE(crowd.admit("2001:db8:1:3::1"), 0);
}

TEST(ConnectionLimits, CrowdedFromSevenInEightPlaces) {
    Crowd crowd(16, 100);
    for (int i = 0; i < 13; ++i) {
        crowd.admit("127.0.0.1");
    }
    EXPECT_FALSE(crowd.limits().crowded());
    crowd.admit("127.0.0.1");
    EXPECT_TRUE(crowd.limits().crowded());
    crowd.close(0);
    EXPECT_FALSE(crowd.limits().crowded());
}

} // namespace
