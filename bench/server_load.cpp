// Load on the score server: 100,000 registered players, then "vericekme", "verisor" (of
// registered names, and of free ones: "verisor-free") and "veriguncelle" from wrk over keep-alive
// connections on loopback. Prints requests per second and latency percentiles. The server's threads
// run on the first --server-cores CPUs and wrk on the others, so that the figures are those of a
// server with that many cores. Given a PostgreSQL server (VH_TEST_POSTGRES_URL or --postgres URL),
// the same players and the same traffic run a second time on it, in a schema of their own, printed
// beside SQLite's.
//
// Then the hostile cases: for each, a fresh voxelhammer-server process on the same players,
// an attack held open against it (bench/server_load_attacks.h) while wrk measures "verisor"
// traffic on 64 connections beside it; printed with the server's memory peak (VmHWM) and the
// time SIGTERM takes to stop it while the attack still holds its connections.
//
//     bench_server_load [--players N] [--connections N] [--seconds N] [--server-cores N]
//                       [--wrk-threads N] [--hostile-seconds N] [--only throughput|hostile]
//                       [--case TEXT] [--command NAME] [--io-threads N] [--postgres URL]
//                       [--help]

#include "server/rules/name_key.h"
#include "server/score_server.h"
#include "server/store/postgres_store.h"
#include "server/store/sqlite_store.h"

#include "server_load_hostile.h"
#include "server_load_schema.h"
#include "server_load_wrk.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using bench::Figures;
using bench::load_average;
using bench::on_server_cores;
using bench::run_wrk;
using bench::Scripts;
using bench::Settings;

constexpr const char* usage = R"(usage: bench_server_load [options]
Measures voxelhammer-server on loopback with wrk: the commands on SQLite (and on
PostgreSQL beside it, given a server), then normal traffic under each hostile case.
  --players N           players registered before the runs (100000)
  --connections N       wrk's keep-alive connections for the throughput runs (64)
  --seconds N           seconds per command (10)
  --server-cores N      CPUs the server is pinned to, wrk and attackers on the others (4)
  --wrk-threads N       wrk threads (4)
  --hostile-seconds N   seconds of normal traffic under each hostile case (5)
  --only throughput|hostile
                        run one half only
  --case TEXT           only the hostile cases whose name holds TEXT
  --command NAME        only this command in the throughput runs (vericekme, verisor,
                        verisor-free: names nobody holds, veriguncelle)
  --io-threads N        the server's I/O threads in the throughput runs (its default)
  --postgres URL        a PostgreSQL server for the second column (default
                        VH_TEST_POSTGRES_URL; scripts/with_postgres sets it)
  --help                this text
)";

struct Usage {}; // --help was asked for

constexpr std::string_view commands[] = {"vericekme", "verisor", "verisor-free", "veriguncelle"};

int positive(const std::string& flag, const std::string& text) {
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || value < 1 || value > 1000000000) {
        throw std::invalid_argument(flag + " needs a positive whole number, not \"" + text + "\"");
    }
    return static_cast<int>(value);
}

Settings read_settings(int argc, char** argv) {
    Settings s;
    if (const char* url = std::getenv("VH_TEST_POSTGRES_URL")) {
        s.postgres = url;
    }
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (flag == "--help" || flag == "-h") {
            throw Usage{};
        }
        if (i + 1 >= argc) {
            throw std::invalid_argument(flag.rfind("--", 0) == 0 ? flag + " needs a value"
                                                                 : "unknown argument " + flag);
        }
        const std::string value = argv[++i];
        if (flag == "--command" &&
            std::find(std::begin(commands), std::end(commands), value) == std::end(commands)) {
            throw std::invalid_argument(
                "--command takes vericekme, verisor, verisor-free or veriguncelle, not " + value);
        }
        if (flag == "--only") {
            if (value != "throughput" && value != "hostile") {
                throw std::invalid_argument("--only takes throughput or hostile, not " + value);
            }
            s.throughput = value == "throughput";
            s.hostile = value == "hostile";
        } else if (flag == "--postgres") {
            s.postgres = value;
        } else if (flag == "--case") {
            s.hostile_case = value;
        } else if (flag == "--command") {
            s.command = value;
        } else if (flag == "--io-threads") {
            s.io_threads = positive(flag, value);
        } else if (flag == "--players") {
            s.players = positive(flag, value);
        } else if (flag == "--connections") {
            s.connections = positive(flag, value);
        } else if (flag == "--seconds") {
            s.seconds = positive(flag, value);
        } else if (flag == "--server-cores") {
            s.server_cores = positive(flag, value);
        } else if (flag == "--wrk-threads") {
            s.wrk_threads = positive(flag, value);
        } else if (flag == "--hostile-seconds") {
            s.hostile_seconds = positive(flag, value);
        } else {
            throw std::invalid_argument("unknown argument " + flag);
        }
    }
    return s;
}

std::string player_name(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "oyuncu%06d", i);
    return name;
}

// Straight through the storage layer in one transaction: far quicker than 100,000 requests.
void register_players(server::PlayerStore& store, int count) {
    std::vector<server::NewPlayer> players;
    players.reserve(static_cast<std::size_t>(count));
    for (int i = 1; i <= count; ++i) {
        const std::string name = player_name(i);
        // Spread scores with many ties, as a real board has.
        players.push_back({name, server::name_key(name), i, (i * 7919) % 50000});
    }
    store.add_all(players);
}

// The commands (or the one asked for) against a server on `db`, in the order of
// `commands`; a command not run has no figures.
std::vector<Figures> run_throughput(const Settings& s, const std::string& db, const Scripts& k) {
    server::Options options;
    options.db_path = db;
    options.threads = s.connections + 8;
    options.io_threads = s.io_threads;
    auto scores = on_server_cores(s, [&] {
        auto started = std::make_unique<server::ScoreServer>(options);
        started->start();
        return started;
    });
    const std::string url = scores->endpoint_url();
    run_wrk(s, 2, k.board, url); // warm up
    const std::string* scripts[] = {&k.board, &k.check, &k.check_free, &k.update};
    std::vector<Figures> rows;
    for (std::size_t i = 0; i < std::size(commands); ++i) {
        const bool wanted = s.command.empty() || s.command == commands[i];
        rows.push_back(wanted ? run_wrk(s, s.seconds, *scripts[i], url) : Figures{});
    }
    scores->stop();
    return rows;
}

// One line per command, a column group per store.
void print_throughput(const std::vector<std::string>& stores,
                      const std::vector<std::vector<Figures>>& columns) {
    std::cout << std::left << std::setw(14) << "" << std::right;
    for (const std::string& store : stores) {
        std::cout << std::setw(33) << store;
    }
    std::cout << '\n' << std::left << std::setw(14) << "command" << std::right;
    for (std::size_t i = 0; i < stores.size(); ++i) {
        std::cout << std::setw(10) << "req/s" << std::setw(8) << "p50 ms" << std::setw(8)
                  << "p99 ms" << std::setw(7) << "errors";
    }
    std::cout << '\n';
    for (std::size_t row = 0; row < std::size(commands); ++row) {
        if (!std::any_of(columns.begin(), columns.end(),
                         [&](const auto& column) { return !column[row].empty(); })) {
            continue;
        }
        std::cout << std::left << std::setw(14) << commands[row] << std::right;
        for (const auto& column : columns) {
            bench::print_cells(column[row]);
        }
        std::cout << '\n';
    }
}

} // namespace

int main(int argc, char** argv) {
    Settings s;
    try {
        s = read_settings(argc, argv);
    } catch (const Usage&) {
        std::cout << usage;
        return 0;
    } catch (const std::invalid_argument& e) {
        std::cerr << "bench_server_load: " << e.what() << "\n" << usage;
        return 2;
    }
    try {
        const auto dir =
            std::filesystem::temp_directory_path() / ("vh-server-load-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        const std::string db = (dir / "scores.db").string();

        const auto t0 = std::chrono::steady_clock::now();
        {
            server::SqliteStore store(db);
            register_players(store, s.players);
        }
        const std::chrono::duration<double> insert_time = std::chrono::steady_clock::now() - t0;
        const Scripts scripts = bench::write_scripts(dir, s.players);

        const int cpus = static_cast<int>(std::thread::hardware_concurrency());
        const bool pinned = s.server_cores > 0 && cpus >= s.server_cores + 2;
        std::cout << s.players << " players registered in " << std::setprecision(2) << std::fixed
                  << insert_time.count() << " s; " << s.connections << " keep-alive connections, "
                  << s.seconds << " s per command; server on "
                  << (pinned ? std::to_string(s.server_cores) + " of " : "all ") << cpus
                  << " CPUs; load average " << load_average() << "\n\n";
        if (s.throughput) {
            std::vector<std::string> stores = {"SQLite"};
            std::vector<std::vector<Figures>> columns = {run_throughput(s, db, scripts)};
            if (s.postgres.empty()) {
                std::cerr << "no PostgreSQL URL (--postgres or VH_TEST_POSTGRES_URL): SQLite "
                             "only\n";
            } else {
                const bench::PostgresSchema schema(s.postgres);
                {
                    server::PostgresStore store(schema.url(), 32);
                    register_players(store, s.players);
                }
                stores.push_back("PostgreSQL");
                columns.push_back(run_throughput(s, schema.url(), scripts));
            }
            print_throughput(stores, columns);
            std::cout << "load average after: " << load_average() << "\n\n";
        }
        if (s.hostile) {
            bench::run_hostile(s, db, scripts);
        }
        std::filesystem::remove_all(dir);
    } catch (const std::exception& e) {
        std::cerr << "bench_server_load: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
