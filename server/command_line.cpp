#include "server/command_line.h"

#include "server/config_file.h"

#include <charconv>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace server {
namespace {

// Reads a decimal integer within low..high, both ends included. from_chars skips no blanks and
// takes no '+', so " 80" and "+80" are refused, while a leading '-' parses and is then left to the
// range check.
int parse_number(std::string_view flag, std::string_view text, int low, int high) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // ptr != end catches trailing text: "80x" yields 80 but stops at 'x'. A number too large for
    // int sets ec, so it is refused and not wrapped.
    if (text.empty() || ec != std::errc() || ptr != end || value < low || value > high) {
        throw std::invalid_argument(std::string(flag) + " needs a number in " +
                                    std::to_string(low) + ".." + std::to_string(high) + ", not '" +
                                    std::string(text) + "'");
    }
    return value;
}

// The ceiling for options with no tighter one; it still fits a 32-bit int, the type parse_number
// works in.
constexpr int many = 1000000000;

// The options of the HTTP front and its limits; false for a flag that is none of them.
bool read_front_option(std::string_view flag, std::string_view value, Options& o) {
    const struct {
        std::string_view flag;
        int* field;
        int low;
        int high;
    } numbers[] = {
        {"--queue", &o.queue_size, 1, many},
        {"--names-in-memory", &o.names_in_memory, 0, many},
        {"--io-threads", &o.io_threads, 0, 256},
        {"--max-connections", &o.max_connections, 1, many},
        {"--max-connections-per-address", &o.max_connections_per_address, 1, many},
        {"--request-timeout-ms", &o.request_timeout_ms, 1, many},
        {"--crowded-request-timeout-ms", &o.crowded_request_timeout_ms, 1, many},
        {"--idle-timeout-ms", &o.idle_timeout_ms, 1, many},
        {"--name-checks-per-minute", &o.name_checks.per_minute, 0, many},
        {"--name-check-burst", &o.name_checks.burst, 1, many},
        {"--registrations-per-minute", &o.registrations.per_minute, 0, many},
        {"--registration-burst", &o.registrations.burst, 1, many},
        {"--wrong-kids-per-name", &o.wrong_kids.name_failures, 1, many},
        {"--wrong-kids-per-address", &o.wrong_kids.address_failures, 0, many},
        {"--wrong-kid-lock-seconds", &o.wrong_kids.first_lock_seconds, 1, many},
        {"--wrong-kid-longest-lock-seconds", &o.wrong_kids.longest_lock_seconds, 1, many},
    };
    for (const auto& n : numbers) {
        if (flag == n.flag) {
            *n.field = parse_number(flag, value, n.low, n.high);
            return true;
        }
    }
    return false;
}

CommandLine parse_arguments(std::span<const std::string_view> args) {
    CommandLine cl;
    cl.options.db_path = default_db_path;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view flag = args[i];
        if (flag == "--help" || flag == "-h") {
            cl.help = true;
            continue;
        }
        if (flag == "--rate-limit-loopback") {
            cl.options.rate_limit_loopback = true;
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
        } else if (!read_front_option(flag, value, cl.options)) {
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

} // namespace

CommandLine parse_command_line(std::span<const std::string_view> args) {
    // The config file's settings go first, so that a flag given beside --config wins.
    std::vector<std::string> from_file;
    std::vector<std::string_view> rest;
    bool has_config = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--config") {
            rest.push_back(args[i]);
            continue;
        }
        if (has_config)
            throw std::invalid_argument("--config given twice");
        if (i + 1 == args.size())
            throw std::invalid_argument("--config needs a value");
        from_file = config_file_arguments(std::string(args[++i]));
        has_config = true;
    }
    if (!has_config)
        return parse_arguments(args);
    std::vector<std::string_view> all(from_file.begin(), from_file.end());
    all.insert(all.end(), rest.begin(), rest.end());
    return parse_arguments(all);
}

std::string usage() {
    return "usage: voxelhammer-server [--config FILE] [--listen ADDR] [--port N] [--db FILE|URL]\n"
           "                          [--board N] [--names-in-memory N]\n"
           "                          [--tls-cert FILE --tls-key FILE]\n"
           "                          [--threads N] [--queue N] [--io-threads N]\n"
           "                          [--max-connections N] [--max-connections-per-address N]\n"
           "                          [--request-timeout-ms N] [--crowded-request-timeout-ms N]\n"
           "                          [--idle-timeout-ms N]\n"
           "                          [--name-checks-per-minute N] [--name-check-burst N]\n"
           "                          [--registrations-per-minute N] [--registration-burst N]\n"
           "                          [--wrong-kids-per-name N] [--wrong-kids-per-address N]\n"
           "                          [--wrong-kid-lock-seconds N]\n"
           "                          [--wrong-kid-longest-lock-seconds N]\n"
           "                          [--rate-limit-loopback] [--web DIR] [--cors-origin ORIGIN]\n"
           "  --config FILE    TOML file of these settings, keys are the flags' names without\n"
           "                   the leading dashes (port = 8080); flags given beside it win\n"
           "  --listen ADDR    address to listen on (default 127.0.0.1)\n"
           "  --port N         port; 0 picks a free one and prints it on stdout (default 0)\n"
           "  --db FILE|URL    SQLite database of players (default scores.db), or a\n"
           "                   postgres://user@host:port/db URL shared by several servers\n"
           "  --board N        lines in the leaderboard (default 10)\n"
           "  --names-in-memory N  registered names kept in memory for verisor, about 130\n"
           "                   bytes each; beyond it names are looked up (default 1000000)\n"
           "  --tls-cert FILE  PEM certificate: serve HTTPS (needs --tls-key)\n"
           "  --tls-key FILE   PEM private key of the certificate\n"
           "  --threads N      worker threads that run requests (default 64)\n"
           "  --queue N        whole requests waiting for a worker; more get 503 (default 1024)\n"
           "  --io-threads N   threads serving connections; 0: one per 2 CPUs, 1 to 4 (default 0)\n"
           "  --max-connections N              open connections in total (default 10000,\n"
           "                                   lowered to fit the descriptor limit)\n"
           "  --max-connections-per-address N  open connections per client (default 256); at\n"
           "                                   either cap the one idle longest makes room\n"
           "  --request-timeout-ms N           a request's time from its first byte (default "
           "10000)\n"
           "  --crowded-request-timeout-ms N   the same once 7/8 of the connections are open\n"
           "                                   (default 1000)\n"
           "  --idle-timeout-ms N              an idle connection's time (default 5000)\n"
           "  --name-checks-per-minute N       verisor per client, 0: no limit (default 600)\n"
           "  --name-check-burst N             verisor at once per client (default 60)\n"
           "  --registrations-per-minute N     registrations per client, 0: no limit "
           "(default 30)\n"
           "  --registration-burst N           registrations at once per client (default 10)\n"
           "  --wrong-kids-per-name N          wrong-kid writes before a name locks (default 5)\n"
           "  --wrong-kids-per-address N       ... before a client locks, 0: off (default 10)\n"
           "  --wrong-kid-lock-seconds N       first lock, doubled each time (default 60)\n"
           "  --wrong-kid-longest-lock-seconds N  longest lock (default 86400)\n"
           "  --rate-limit-loopback            limit loopback clients too\n"
           "  --web DIR                        serve the browser game built in DIR at /play\n"
           "  --cors-origin ORIGIN             let pages from ORIGIN read command replies\n";
}

} // namespace server
