// The command-line options of the HTTP front and its limits.

#include <gtest/gtest.h>

#include "server/command_line.h"

#include <stdexcept>
#include <string_view>
#include <vector>

namespace {

using Args = std::vector<std::string_view>;

TEST(CommandLineFront, ReadsTheLimits) {
    const auto defaults = server::parse_command_line(Args{}).options;
    EXPECT_FALSE(defaults.rate_limit_loopback);
    EXPECT_GT(defaults.name_checks.per_minute, 0);
    EXPECT_GT(defaults.registrations.per_minute, 0);

    const auto o = server::parse_command_line(Args{"--queue",
                                                   "1",
                                                   "--io-threads",
                                                   "2",
                                                   "--max-connections",
                                                   "5000",
                                                   "--max-connections-per-address",
                                                   "16",
                                                   "--request-timeout-ms",
                                                   "700",
                                                   "--crowded-request-timeout-ms",
                                                   "250",
                                                   "--idle-timeout-ms",
                                                   "900",
                                                   "--name-checks-per-minute",
                                                   "120",
                                                   "--name-check-burst",
                                                   "20",
                                                   "--registrations-per-minute",
                                                   "0",
                                                   "--registration-burst",
                                                   "4",
                                                   "--rate-limit-loopback",
                                                   "--port",
                                                   "81"})
                       .options;
    EXPECT_EQ(o.queue_size, 1);
    EXPECT_EQ(o.io_threads, 2);
    EXPECT_EQ(o.max_connections, 5000);
    EXPECT_EQ(o.max_connections_per_address, 16);
    EXPECT_EQ(o.request_timeout_ms, 700);
    EXPECT_EQ(o.crowded_request_timeout_ms, 250);
    EXPECT_EQ(o.idle_timeout_ms, 900);
    EXPECT_EQ(o.name_checks.per_minute, 120);
    EXPECT_EQ(o.name_checks.burst, 20);
    EXPECT_EQ(o.registrations.per_minute, 0);
    EXPECT_EQ(o.registrations.burst, 4);
    EXPECT_TRUE(o.rate_limit_loopback);
    EXPECT_EQ(o.port, 81);
}

TEST(CommandLineFront, RefusesBadLimits) {
    const Args cases[] = {
        {"--queue", "0"},
        {"--io-threads", "-1"},
        {"--max-connections", "0"},
        {"--max-connections-per-address", "x"},
        {"--request-timeout-ms", "0"},
        {"--crowded-request-timeout-ms", "0"},
        {"--idle-timeout-ms"},
        {"--name-checks-per-minute", "-5"},
        {"--registration-burst", "1e3"},
        {"--name-check-burst", "0"},
    };
    for (const Args& args : cases) {
        EXPECT_THROW(server::parse_command_line(args), std::invalid_argument) << args[0];
    }
}

} // namespace
