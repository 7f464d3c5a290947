#include "server/command_line.h"

#include <charconv>
#include <filesystem>
#include <stdexcept>

namespace server {
namespace {

int parse_number(std::string_view flag, std::string_view text, int low, int high) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || value < low || value > high) {
        throw std::invalid_argument(std::string(flag) + " needs a number in " +
                                    std::to_string(low) + ".." + std::to_string(high) + ", not '" +
                                    std::string(text) + "'");
    }
    return value;
}

} // namespace

CommandLine parse_command_line(std::span<const std::string_view> args) {
    CommandLine cl;
    cl.options.db_path = default_db_path;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view flag = args[i];
        if (flag == "--help" || flag == "-h") {
            cl.help = true;
            continue;
        }
        if (i + 1 == args.size()) {
            throw std::invalid_argument(flag.starts_with("--")
                                            ? std::string(flag) + " needs a value"
                                            : "unknown argument '" + std::string(flag) + "'");
        }
        const std::string_view value = args[++i];
        if (flag == "--listen") {
            cl.options.listen_address = value;
        } else if (flag == "--port") {
            cl.options.port = parse_number(flag, value, 0, 65535);
        } else if (flag == "--db") {
            cl.options.db_path = value;
        } else if (flag == "--board") {
            cl.options.board_size = parse_number(flag, value, 1, 1000);
        } else if (flag == "--tls-cert") {
            cl.options.tls_cert_path = value;
        } else if (flag == "--tls-key") {
            cl.options.tls_key_path = value;
        } else if (flag == "--threads") {
            cl.options.threads = parse_number(flag, value, 1, 4096);
        } else if (flag == "--web") {
            cl.options.web_dir = value;
        } else if (flag == "--cors-origin") {
            cl.options.cors_origin = value;
        } else {
            throw std::invalid_argument("unknown argument '" + std::string(flag) + "'");
        }
    }
    if (!cl.options.web_dir.empty() && !std::filesystem::is_directory(cl.options.web_dir)) {
        throw std::invalid_argument("--web " + cl.options.web_dir + " is not a folder");
    }
    if (cl.options.tls_cert_path.empty() != cl.options.tls_key_path.empty()) {
        throw std::invalid_argument("--tls-cert and --tls-key go together");
    }
    return cl;
}

std::string usage() {
    return "usage: voxelhammer-server [--listen ADDR] [--port N] [--db FILE|URL] [--board N]\n"
           "                          [--tls-cert FILE --tls-key FILE] [--threads N] [--web DIR]\n"
           "                          [--cors-origin ORIGIN]\n"
           "  --listen ADDR    address to listen on (default 127.0.0.1)\n"
           "  --port N         port; 0 picks a free one and prints it on stdout (default 0)\n"
           "  --db FILE|URL    SQLite database of players (default scores.db), or a\n"
           "                   postgres://user@host:port/db URL shared by several servers\n"
           "  --board N        lines in the leaderboard (default 10)\n"
           "  --tls-cert FILE  PEM certificate: serve HTTPS (needs --tls-key)\n"
           "  --tls-key FILE   PEM private key of the certificate\n"
           "  --threads N      connections served at once (default 64)\n"
           "  --web DIR        serve the browser game built in DIR at /play\n"
           "  --cors-origin ORIGIN  let the browser game served from ORIGIN use this server\n";
}

} // namespace server
