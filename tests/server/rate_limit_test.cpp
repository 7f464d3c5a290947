// Limits per client address on name checks and registrations: a token bucket each, answered 429
// with Retry-After, loopback exempt unless asked.

#include "server_fixture.h"

#include "server/http/rate_limiter.h"

#include <httplib.h>

#include <boost/asio/ip/address.hpp>

#include <chrono>

namespace {

using server_test::ServerTest;

class RateLimits : public ServerTest {
protected:
    void SetUp() override {}

    void start_limited(bool limit_loopback) {
        auto options = server_test::test_options(dir());
        // A token a minute: none comes back while a test runs, however slow the machine.
        options.name_checks = {1, 3};
        options.registrations = {1, 2};
        options.rate_limit_loopback = limit_loopback;
        start(options);
    }

    // The status and Retry-After of a form posted on a new connection.
    std::pair<int, std::string> post(const std::string& body) {
        httplib::Client c("127.0.0.1", server().port());
        const auto res = c.Post("/gamedata/veri.php", body, "application/x-www-form-urlencoded");
        if (!res) {
            return {0, ""};
        }
        return {res->status, res->get_header_value("Retry-After")};
    }
};

std::string add(const std::string& name) {
    return "komut=veriekle&skorum=1&isim=" + name + "&kid=7";
}

std::string update(const std::string& name, int score) {
    return "komut=veriguncelle&skorum=" + std::to_string(score) + "&isim=" + name + "&kid=7";
}

TEST_F(RateLimits, NameChecksAndRegistrationsGet429WithRetryAfter) {
    start_limited(true);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(post("komut=verisor&isim=Ali").first, 200) << i;
    }
    const auto [status, retry] = post("komut=verisor&isim=Ali");
    EXPECT_EQ(status, 429);
    EXPECT_GE(std::stoi(retry), 1);
    // Other commands are not counted against it.
    EXPECT_EQ(post("komut=vericekme").first, 200);

    EXPECT_EQ(post(add("Bir")).first, 200);
    // Score updates of a registered name need no token and take none.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(post(update("Bir", 10 + i)).first, 200);
    }
    EXPECT_EQ(post(update("Iki", 5)).first, 200); // registers: the last token
    const auto refused_add = post(add("Uc"));
    EXPECT_EQ(refused_add.first, 429);
    EXPECT_GE(std::stoi(refused_add.second), 1);
    EXPECT_EQ(post(update("Dort", 5)).first, 429); // would register
    EXPECT_EQ(post(update("Bir", 99)).first, 200); // still only an update

    server_test::Poster p(server().port());
    EXPECT_EQ(p.board().body, "1. Bir 99;2. Iki 5;");
}

TEST_F(RateLimits, NameChecksOfRegisteredNamesAnsweredFromMemoryAreLimitedToo) {
    start_limited(true);
    ASSERT_EQ(post(add("Ali")).first, 200);
    for (int i = 0; i < 3; ++i) {
        // The first is read from storage, the others from the names found before.
        EXPECT_EQ(post("komut=verisor&isim=ALI").first, 200) << i;
    }
    const auto [status, retry] = post("komut=verisor&isim=ali");
    EXPECT_EQ(status, 429);
    EXPECT_GE(std::stoi(retry), 1);
}

TEST_F(RateLimits, LoopbackIsNotLimitedByDefault) {
    start_limited(false);
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(post("komut=verisor&isim=Ali").first, 200) << i;
        ASSERT_EQ(post(add("Oyuncu" + std::to_string(i))).first, 200) << i;
    }
}

TEST(RateLimiter, RefillsOverTimeAndForgetsTheLeastRecentAddress) {
    using Clock = server::RateLimiter::Clock;
    const auto a = server::client_address(boost::asio::ip::make_address("127.0.1.1"));
    const auto b = server::client_address(boost::asio::ip::make_address("127.0.1.2"));
    server::RateLimiter limiter({60, 2}, 2); // a token a second, two at once, two addresses
    const Clock::time_point t0{};
    EXPECT_EQ(limiter.take(a, t0), 0);
    EXPECT_EQ(limiter.take(a, t0), 0);
    EXPECT_EQ(limiter.take(a, t0), 1);
    EXPECT_EQ(limiter.take(a, t0 + std::chrono::milliseconds(400)), 1);
    EXPECT_EQ(limiter.take(a, t0 + std::chrono::seconds(1)), 0);
    EXPECT_EQ(limiter.take(b, t0 + std::chrono::seconds(1)), 0);

    // A third address pushes out the one seen least recently, a, which starts afresh.
    const auto c = server::client_address(boost::asio::ip::make_address("2001:db8::1"));
    EXPECT_EQ(limiter.take(c, t0 + std::chrono::seconds(1)), 0);
    EXPECT_EQ(limiter.addresses(), 2u);
    EXPECT_EQ(limiter.take(a, t0 + std::chrono::seconds(1)), 0);
    EXPECT_EQ(limiter.take(a, t0 + std::chrono::seconds(1)), 0);
    EXPECT_EQ(limiter.take(a, t0 + std::chrono::seconds(1)), 1);
}

TEST(ClientAddress, CountsIpv6ByNetworkAndMappedIpv4AsIpv4) {
    using boost::asio::ip::make_address;
    using server::client_address;
    EXPECT_EQ(client_address(make_address("2001:db8:1:2::1")),
              client_address(make_address("2001:db8:1:2:ffff::9")));
    EXPECT_NE(client_address(make_address("2001:db8:1:2::1")),
              client_address(make_address("2001:db8:1:3::1")));
    EXPECT_EQ(client_address(make_address("::ffff:127.0.1.7")),
              client_address(make_address("127.0.1.7")));
    EXPECT_NE(client_address(make_address("127.0.1.7")), client_address(make_address("127.0.1.8")));
    EXPECT_TRUE(client_address(make_address("127.0.0.1")).loopback);
    EXPECT_TRUE(client_address(make_address("::1")).loopback);
    // Addresses are only parsed here, never reached: the unspecified one stands for any other.
    EXPECT_FALSE(client_address(make_address("0.0.0.0")).loopback);
}

} // namespace
