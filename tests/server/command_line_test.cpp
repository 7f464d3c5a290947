#include <gtest/gtest.h>

#include "server/command_line.h"

#include <stdexcept>
#include <string_view>
#include <vector>

namespace {

using Args = std::vector<std::string_view>;

TEST(CommandLine, DefaultsServeLoopbackOnAFreePort) {
    const auto cl = server::parse_command_line(Args{});
    EXPECT_FALSE(cl.help);
    EXPECT_EQ(cl.options.listen_address, "127.0.0.1");
    EXPECT_EQ(cl.options.port, 0);
    EXPECT_EQ(cl.options.db_path, "scores.db");
    EXPECT_EQ(cl.options.board_size, 10);
    EXPECT_EQ(cl.options.names_in_memory, 1000000);
    EXPECT_TRUE(cl.options.tls_cert_path.empty());
}

TEST(CommandLine, ReadsEveryOption) {
    const auto cl = server::parse_command_line(Args{
        "--listen", "127.0.0.2", "--port", "8443", "--db", "/var/lib/vh/s.db", "--board", "25",
        "--tls-cert", "c.pem", "--tls-key", "k.pem", "--threads", "128", "--names-in-memory", "0"});
    EXPECT_EQ(cl.options.listen_address, "127.0.0.2");
    EXPECT_EQ(cl.options.port, 8443);
    EXPECT_EQ(cl.options.db_path, "/var/lib/vh/s.db");
    EXPECT_EQ(cl.options.board_size, 25);
    EXPECT_EQ(cl.options.tls_cert_path, "c.pem");
    EXPECT_EQ(cl.options.tls_key_path, "k.pem");
    EXPECT_EQ(cl.options.threads, 128);
    EXPECT_EQ(cl.options.names_in_memory, 0);
    EXPECT_TRUE(server::parse_command_line(Args{"--help"}).help);
}

TEST(CommandLine, RefusesBadArguments) {
    const Args cases[] = {
        {"--port"},
        {"--port", "65536"},
        {"--port", "-1"},
        {"--port", "80x"},
        {"--board", "0"},
        {"--threads", ""},
        {"--tls-cert", "c.pem"},
        {"--tls-key", "k.pem"},
        {"--verbose", "1"},
        {"stray"},
        {"--names-in-memory", "-1"},
    };
    for (const Args& args : cases) {
        EXPECT_THROW(server::parse_command_line(args), std::invalid_argument) << args[0];
    }
}

} // namespace
