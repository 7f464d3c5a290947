#include <gtest/gtest.h>

#include "server/command_line.h"
#include "server_fixture.h"

#include <fstream>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Args = std::vector<std::string_view>;
using server_test::TempDir;

std::string write_config(const TempDir& dir, const std::string& text) {
    const std::string path = dir.file("server.toml");
    std::ofstream(path) << text;
    return path;
}

TEST(ConfigFile, SetsTheServersOptionsWithPathsBesideTheFile) {
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "web");
    const std::string file = write_config(dir, R"(
listen = "127.0.0.2"
port = 8443
db = "data/scores.db"
board = 25
tls-cert = "tls.crt"
tls-key = "/etc/ssl/private/vh.key"
web = "web"
max-connections-per-address = 32
rate-limit-loopback = true
cors-origin = "https://play.invalid"
)");
    const auto cl = server::parse_command_line(Args{"--config", file});
    EXPECT_EQ(cl.options.listen_address, "127.0.0.2");
    EXPECT_EQ(cl.options.port, 8443);
    EXPECT_EQ(cl.options.db_path, (dir.path() / "data/scores.db").string());
    EXPECT_EQ(cl.options.board_size, 25);
    EXPECT_EQ(cl.options.tls_cert_path, (dir.path() / "tls.crt").string());
    EXPECT_EQ(cl.options.tls_key_path, "/etc/ssl/private/vh.key");
    EXPECT_EQ(cl.options.web_dir, (dir.path() / "web").string());
    EXPECT_EQ(cl.options.max_connections_per_address, 32);
    EXPECT_TRUE(cl.options.rate_limit_loopback);
    EXPECT_EQ(cl.options.cors_origin, "https://play.invalid");
}

TEST(ConfigFile, KeepsAPostgresUrlAndLetsFlagsWin) {
    TempDir dir;
    const std::string url = "postgres://vh:secret@db.invalid:5432/scores";
    const std::string file =
        write_config(dir, "db = \"" + url + "\"\nport = 8080\nrate-limit-loopback = false\n");
    const auto from_file = server::parse_command_line(Args{"--config", file});
    EXPECT_EQ(from_file.options.db_path, url);
    EXPECT_FALSE(from_file.options.rate_limit_loopback);

    const auto both = server::parse_command_line(Args{"--port", "9000", "--config", file});
    EXPECT_EQ(both.options.port, 9000);
    EXPECT_EQ(both.options.db_path, url);
}

TEST(ConfigFile, RefusesBadFilesNamingTheProblem) {
    const struct {
        const char* text;
        const char* said;
    } cases[] = {
        {"port = ", "config file"},
        {"colour = \"red\"\n", "unknown key 'colour'"},
        {"config = \"other.toml\"\n", "unknown key 'config'"},
        {"port = \"8080\"\n", "port must be a whole number"},
        {"listen = 127\n", "listen must be a string"},
        {"rate-limit-loopback = \"yes\"\n", "rate-limit-loopback must be true or false"},
        {"board = 1.5\n", "board must be a whole number"},
        {"port = 70000\n", "--port needs a number in 0..65535"},
        {"tls-cert = \"c.pem\"\n", "--tls-cert and --tls-key go together"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const std::string file = write_config(dir, c.text);
        try {
            server::parse_command_line(Args{"--config", file});
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.said), std::string::npos)
                << c.text << " said: " << e.what();
        }
    }
}

// Every flag with a value that usage() lists is a key of the file too.
TEST(ConfigFile, KnowsEveryFlagOfTheUsage) {
    const std::string text = server::usage();
    std::set<std::string> flags;
    for (std::size_t at = text.find("  --"); at != std::string::npos;
         at = text.find("  --", at + 1)) {
        const std::size_t end = text.find(' ', at + 2);
        flags.insert(text.substr(at + 4, end - at - 4));
    }
    ASSERT_GT(flags.size(), 10u);
    for (const std::string& flag : flags) {
        if (flag == "config" || flag == "rate-limit-loopback" || flag == "help")
            continue;
        TempDir dir;
        const bool text_value = flag == "listen" || flag == "db" || flag == "cors-origin";
        if (flag == "tls-cert" || flag == "tls-key" || flag == "web")
            continue; // paths that must exist or come in pairs: the first test has them
        const std::string value = text_value ? "\"x\"" : "7";
        const std::string file = write_config(dir, flag + " = " + value + "\n");
        EXPECT_NO_THROW(server::parse_command_line(Args{"--config", file})) << flag;
    }
}

TEST(ConfigFile, RefusesAMissingFileOrValue) {
    TempDir dir;
    const std::string file = write_config(dir, "port = 1\n");
    const Args cases[] = {
        {"--config", "/nonexistent/server.toml"},
        {"--config"},
        {"--config", file, "--config", file},
    };
    for (const Args& args : cases)
        EXPECT_THROW(server::parse_command_line(args), std::invalid_argument) << args.size();
}

} // namespace
