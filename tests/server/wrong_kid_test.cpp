// Guessing a name's kid: wrong-kid writes are limited per name and per client address, with locks
// that grow, while the owner's right kid keeps working.

#include "raw_client.h"
#include "server_fixture.h"

#include "server/http/ownership_limiter.h"

#include <chrono>
#include <string>
#include <thread>

namespace {

using server::OwnershipLimiter;
using server_test::post_request;
using server_test::RawClient;
using server_test::ServerTest;
using namespace std::chrono_literals;

server::ClientAddress address(std::uint8_t last) {
    server::ClientAddress a;
    a.bytes = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 203, 0, 113, last};
    return a;
}

TEST(OwnershipLimiter, ANameLocksAfterAFewFailuresForLongerEachTime) {
    OwnershipLimiter limiter({5, 100, 60, 86400}, 1000);
    const auto t0 = OwnershipLimiter::Clock::now();
    for (std::uint8_t i = 1; i <= 4; ++i) {
        const auto a = address(i);
        EXPECT_EQ(limiter.wait_before("ali", &a, t0), 0);
        const auto f = limiter.failed("ali", &a, t0);
        EXPECT_EQ(f.retry_after, 0) << int(i);
        EXPECT_FALSE(f.name_locked_now);
    }
    const auto fifth = address(5);
    const auto locked = limiter.failed("ali", &fifth, t0);
    EXPECT_TRUE(locked.name_locked_now);
    EXPECT_EQ(locked.retry_after, 60);
    // Locked: an address that failed is not tried; a clean one (the owner's) is; a client with
    // no record of its own is not.
    const auto owner = address(100);
    EXPECT_EQ(limiter.wait_before("ali", &fifth, t0 + 1s), 59);
    EXPECT_EQ(limiter.wait_before("ali", &owner, t0 + 1s), 0);
    EXPECT_EQ(limiter.wait_before("ali", nullptr, t0 + 1s), 59);
    EXPECT_EQ(limiter.wait_before("veli", &fifth, t0 + 1s), 0) << "other names are not locked";
    // A failure while locked does not extend the lock; the next after it doubles it.
    const auto clean = address(101);
    EXPECT_EQ(limiter.failed("ali", &clean, t0 + 2s).retry_after, 58);
    auto t = t0 + 61s;
    EXPECT_EQ(limiter.wait_before("ali", &fifth, t), 0);
    for (int expected : {120, 240, 480}) {
        const auto f = limiter.failed("ali", &fifth, t);
        EXPECT_TRUE(f.name_locked_now);
        EXPECT_EQ(f.retry_after, expected);
        t += std::chrono::seconds(expected + 1);
    }
}

// Many connections at once: tries in flight count as failures to come, so no more get through
// than the free failures, and a locked name lets one clean address try at a time.
TEST(OwnershipLimiter, TriesInFlightCannotSlipPastALock) {
    OwnershipLimiter limiter({5, 100, 60, 86400}, 1000);
    const auto t0 = OwnershipLimiter::Clock::now();
    int let_through = 0;
    for (std::uint8_t i = 1; i <= 20; ++i) {
        const auto a = address(i);
        const int wait = limiter.wait_before("ali", &a, t0);
        let_through += wait == 0 ? 1 : 0;
        EXPECT_TRUE(wait == 0 || wait == 1) << wait;
    }
    EXPECT_EQ(let_through, 5);
    for (std::uint8_t i = 1; i <= 5; ++i) {
        const auto a = address(i);
        limiter.failed("ali", &a, t0);
    }
    const auto first = address(30);
    const auto second = address(31);
    EXPECT_EQ(limiter.wait_before("ali", &first, t0), 0);
    EXPECT_EQ(limiter.wait_before("ali", &second, t0), 1) << "one at a time while locked";
    limiter.finished("ali", &first); // the owner, say
    EXPECT_EQ(limiter.wait_before("ali", &second, t0), 0);
}

TEST(OwnershipLimiter, AnAddressLocksAcrossNamesAndIsForgottenAfterAQuietPeriod) {
    OwnershipLimiter limiter({5, 3, 10, 100}, 1000);
    const auto t0 = OwnershipLimiter::Clock::now();
    const auto a = address(1);
    EXPECT_EQ(limiter.failed("n1", &a, t0).retry_after, 0);
    EXPECT_EQ(limiter.failed("n2", &a, t0).retry_after, 0);
    EXPECT_EQ(limiter.failed("n3", &a, t0).retry_after, 10);
    EXPECT_EQ(limiter.wait_before("n4", &a, t0), 10) << "a locked address tries no kid";
    // The longest lock caps the growth.
    EXPECT_EQ(limiter.failed("n5", &a, t0 + 11s).retry_after, 20);
    EXPECT_EQ(limiter.failed("n6", &a, t0 + 32s).retry_after, 40);
    EXPECT_EQ(limiter.failed("n7", &a, t0 + 73s).retry_after, 80);
    EXPECT_EQ(limiter.failed("n8", &a, t0 + 154s).retry_after, 100);
    // Quiet for the longest lock after the last lock ended: a fresh start.
    const auto later = t0 + 154s + 100s + 100s;
    EXPECT_EQ(limiter.wait_before("n9", &a, later), 0);
    EXPECT_EQ(limiter.failed("n9", &a, later).retry_after, 0);
}

// Behind a proxy every client has one address: counting it would let one guesser lock out every
// player. With addresses not counted, nobody's kid is tried while the name is locked.
TEST(OwnershipLimiter, WithoutAddressesALockedNameTriesNobody) {
    OwnershipLimiter limiter({2, 0, 60, 86400}, 1000);
    const auto t0 = OwnershipLimiter::Clock::now();
    const auto proxy = address(1);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(limiter.wait_before("n" + std::to_string(i), &proxy, t0), 0);
        limiter.failed("n" + std::to_string(i), &proxy, t0);
    }
    EXPECT_EQ(limiter.wait_before("other", &proxy, t0), 0) << "the address is never locked";
    EXPECT_EQ(limiter.failed("ali", &proxy, t0).retry_after, 0);
    EXPECT_EQ(limiter.failed("ali", &proxy, t0).retry_after, 60);
    const auto fresh = address(2);
    EXPECT_EQ(limiter.wait_before("ali", &fresh, t0), 60);
}

TEST(OwnershipLimiter, GuessingAKidTakesYearsWithTheDefaultLimits) {
    constexpr double year = 365.25 * 86400;
    constexpr double kids = 1e7;
    const server::OwnershipLimit defaults;
    EXPECT_GE(OwnershipLimiter::mean_seconds_to_guess(defaults, 1, kids), 1000 * year);
    EXPECT_GE(OwnershipLimiter::mean_seconds_to_guess(defaults, 10000, kids), year);
    // Computed from the limits: locks of a second would let a kid fall within days.
    EXPECT_LT(OwnershipLimiter::mean_seconds_to_guess({5, 10, 1, 1}, 1, kids), year / 12);
}

class WrongKids : public ServerTest {
protected:
    void SetUp() override {
        auto options = server_test::test_options(dir());
        options.rate_limit_loopback = true; // the clients below are 127.0.0.x addresses
        options.wrong_kids = {3, 1000, 1, 86400};
        start(options);
        ASSERT_EQ(write("127.0.0.1", 5, 100).status, 200);
    }

    server_test::RawReply write(const char* from, int kid, int score) {
        RawClient raw(server().port(), from);
        raw.send(post_request("komut=veriguncelle&skorum=" + std::to_string(score) +
                              "&isim=Ali&kid=" + std::to_string(kid)));
        auto reply = raw.read_reply();
        return reply ? *reply : server_test::RawReply{};
    }
};

TEST_F(WrongKids, TheOwnerKeepsWritingWhileTheGuesserGets429ForLongerEachTime) {
    const char* attacker = "127.0.0.2";
    for (int kid : {1, 2}) {
        const auto wrong = write(attacker, kid, -5);
        EXPECT_EQ(wrong.status, 403) << kid;
        EXPECT_EQ(wrong.body, "isim belongs to another kid");
    }
    auto locked = write(attacker, 3, -5);
    EXPECT_EQ(locked.status, 429);
    EXPECT_EQ(locked.header("retry-after"), "1");
    // Not even tried while the name is locked: the right kid from the guesser is refused too.
    EXPECT_EQ(write(attacker, 5, -5).status, 429);
    EXPECT_EQ(write("127.0.0.1", 5, 300).status, 200) << "the owner is never locked out";
    std::this_thread::sleep_for(1100ms);
    locked = write(attacker, 4, -5);
    EXPECT_EQ(locked.status, 429);
    EXPECT_EQ(locked.header("retry-after"), "2");
    EXPECT_EQ(write("127.0.0.1", 5, 400).body, "guncellendi;");
    EXPECT_EQ(client().board().body, "1. Ali 400;");
}

} // namespace
