// Load on the score server: 100,000 registered players, then "vericekme", "verisor" and
// "veriguncelle" from wrk over keep-alive connections on loopback. Prints requests per second
// and latency percentiles. The server's threads run on the first --server-cores CPUs and wrk on
// the others, so that the figures are those of a server with that many cores. Given a
// PostgreSQL server (VH_TEST_POSTGRES_URL or --postgres URL), the same players and the same
// traffic run a second time on it, in a schema of their own, printed beside SQLite's.
//
// Then the hostile cases: for each, a fresh voxelhammer-server process on the same players,
// an attack held open against it (bench/server_load_attacks.h) while wrk measures "verisor"
// traffic on 64 connections beside it; printed with the server's memory peak (VmHWM) and the
// time SIGTERM takes to stop it while the attack still holds its connections.
//
//     bench_server_load [--players N] [--connections N] [--seconds N] [--server-cores N]
//                       [--wrk-threads N] [--hostile-seconds N] [--only throughput|hostile]
//                       [--postgres URL]

#include "server/rules/name_key.h"
#include "server/score_server.h"
#include "server/store/postgres_store.h"
#include "server/store/sqlite_store.h"

#include "server_load_attacks.h"
#include "server_load_process.h"
#include "server_load_schema.h"

#include <poll.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Settings {
    int players = 100000;
    int connections = 64;
    int seconds = 10;
    int server_cores = 4;
    int wrk_threads = 4;
    int hostile_seconds = 5;
    bool throughput = true;
    bool hostile = true;
    std::string postgres; // empty: SQLite only
};

Settings read_settings(int argc, char** argv) {
    Settings s;
    if (const char* url = std::getenv("VH_TEST_POSTGRES_URL")) {
        s.postgres = url;
    }
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--only") {
            const std::string part = argv[i + 1];
            s.throughput = part == "throughput";
            s.hostile = part == "hostile";
            continue;
        }
        if (flag == "--postgres") {
            s.postgres = argv[i + 1];
            continue;
        }
        const int value = std::atoi(argv[i + 1]);
        if (flag == "--players") {
            s.players = value;
        } else if (flag == "--connections") {
            s.connections = value;
        } else if (flag == "--seconds") {
            s.seconds = value;
        } else if (flag == "--server-cores") {
            s.server_cores = value;
        } else if (flag == "--wrk-threads") {
            s.wrk_threads = value;
        } else if (flag == "--hostile-seconds") {
            s.hostile_seconds = value;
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

void pin_this_thread(int first_cpu, int last_cpu) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int cpu = first_cpu; cpu <= last_cpu; ++cpu) {
        CPU_SET(cpu, &set);
    }
    sched_setaffinity(0, sizeof set, &set);
}

// wrk prints these from done(); "VH name value" lines are easy to pick out of its report.
constexpr const char* report_lua = R"lua(
done = function(summary, latency, requests)
  local e = summary.errors
  io.write(string.format("VH requests %d\nVH duration_us %d\n", summary.requests, summary.duration))
  io.write(string.format("VH errors %d\n", e.connect + e.read + e.write + e.status + e.timeout))
  for _, p in ipairs({50, 90, 99}) do
    io.write(string.format("VH p%d %d\n", p, latency:percentile(p)))
  end
end
)lua";

std::string board_script() {
    return std::string(R"lua(
wrk.method = "POST"
wrk.body = "komut=vericekme"
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
)lua") + report_lua;
}

// Gives each wrk thread its own random sequence, the same on every run.
std::string seeded_threads(int multiplier) {
    return R"lua(
local next_seed = 1
setup = function(thread)
  thread:set("seed", next_seed)
  next_seed = next_seed + 1
end
init = function(args)
  math.randomseed(seed * )lua" +
           std::to_string(multiplier) + R"lua()
end
)lua";
}

// Each request sets the score of a random registered player, with its own player number.
std::string update_script(int players) {
    return R"lua(
wrk.method = "POST"
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
local players = )lua" +
           std::to_string(players) + R"lua(
)lua" + seeded_threads(7919) +
           R"lua(
request = function()
  local i = math.random(1, players)
  local body = string.format("komut=veriguncelle&skorum=%d&isim=oyuncu%06d&kid=%d",
                             math.random(0, 100000), i, i)
  return wrk.format(nil, nil, nil, body)
end
)lua" + report_lua;
}

// Each request checks a random registered name in another letter case.
std::string check_script(int players) {
    return R"lua(
wrk.method = "POST"
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
local players = )lua" +
           std::to_string(players) + R"lua(
)lua" + seeded_threads(104729) +
           R"lua(
request = function()
  return wrk.format(nil, nil, nil,
                    string.format("komut=verisor&isim=OYUNCU%06d", math.random(1, players)))
end
)lua" + report_lua;
}

// Runs wrk and returns its "VH" figures.
std::map<std::string, double> run_wrk(const Settings& s, int seconds, const std::string& script,
                                      const std::string& url) {
    int fds[2];
    if (pipe(fds) != 0) {
        throw std::runtime_error("pipe failed");
    }
    std::vector<std::string> args = {"wrk",
                                     "-t" + std::to_string(s.wrk_threads),
                                     "-c" + std::to_string(s.connections),
                                     "-d" + std::to_string(seconds) + "s",
                                     "-s",
                                     script,
                                     url};
    std::vector<char*> argv;
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, "wrk", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        throw std::runtime_error("cannot run wrk (scripts/setup installs it)");
    }
    std::string output;
    char buf[4096];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) {
        output.append(buf, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);

    std::map<std::string, double> figures;
    std::istringstream lines(output);
    for (std::string tag, name; lines >> tag;) {
        double value = 0;
        if (tag == "VH" && lines >> name >> value) {
            figures[name] = value;
        }
    }
    if (figures.count("requests") == 0) {
        throw std::runtime_error("wrk gave no figures:\n" + output);
    }
    return figures;
}

using Figures = std::map<std::string, double>;

// One store's figures for one command: rate, p50, p99, errors.
void print_cells(const Figures& f) {
    const double per_second = f.at("requests") / (f.at("duration_us") / 1e6);
    std::cout << std::fixed << std::setprecision(0) << std::setw(10) << per_second
              << std::setprecision(2) << std::setw(8) << f.at("p50") / 1000 << std::setw(8)
              << f.at("p99") / 1000 << std::setprecision(0) << std::setw(7) << f.at("errors");
}

// The machine's load average over the last minute, as /proc gives it.
std::string load_average() {
    std::ifstream in("/proc/loadavg");
    std::string one_minute;
    in >> one_minute;
    return one_minute.empty() ? "?" : one_minute;
}

struct Scripts {
    std::string board, update, check;
};

Scripts write_scripts(const std::filesystem::path& dir, int players) {
    Scripts k{(dir / "board.lua").string(), (dir / "update.lua").string(),
              (dir / "check.lua").string()};
    std::ofstream(k.board) << board_script();
    std::ofstream(k.update) << update_script(players);
    std::ofstream(k.check) << check_script(players);
    return k;
}

// Pins this thread to the server's CPUs while `start` runs (what it starts inherits them),
// then to the others, for wrk and the attackers.
template <class Start> auto on_server_cores(const Settings& s, Start start) {
    const int cpus = static_cast<int>(std::thread::hardware_concurrency());
    const bool pinned = s.server_cores > 0 && cpus >= s.server_cores + 2;
    if (pinned) {
        pin_this_thread(0, s.server_cores - 1);
    }
    auto started = start();
    if (pinned) {
        pin_this_thread(s.server_cores, cpus - 1);
    }
    return started;
}

constexpr const char* commands[] = {"vericekme", "verisor", "veriguncelle"};

// The three commands against a server on `db`, in the order of `commands`.
std::vector<Figures> run_throughput(const Settings& s, const std::string& db, const Scripts& k) {
    server::Options options;
    options.db_path = db;
    options.threads = s.connections + 8;
    auto scores = on_server_cores(s, [&] {
        auto started = std::make_unique<server::ScoreServer>(options);
        started->start();
        return started;
    });
    const std::string url = scores->endpoint_url();
    run_wrk(s, 2, k.board, url); // warm up
    std::vector<Figures> rows;
    rows.push_back(run_wrk(s, s.seconds, k.board, url));
    rows.push_back(run_wrk(s, s.seconds, k.check, url));
    rows.push_back(run_wrk(s, s.seconds, k.update, url));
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
        std::cout << std::left << std::setw(14) << commands[row] << std::right;
        for (const auto& column : columns) {
            print_cells(column[row]);
        }
        std::cout << '\n';
    }
}

std::string post(const std::string& body) {
    return "POST /gamedata/veri.php HTTP/1.1\r\nHost: x\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Reads until the server has sent `replies` replies or closed; returns the bytes and the count.
std::pair<std::size_t, int> read_replies(int fd, int replies) {
    std::string in;
    int seen = 0;
    char buf[65536];
    while (seen < replies) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 5000) <= 0) {
            break;
        }
        const ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0) {
            break;
        }
        in.append(buf, static_cast<std::size_t>(n));
        seen = 0;
        for (std::size_t at = 0; (at = in.find("HTTP/1.1 ", at)) != std::string::npos; ++at) {
            ++seen;
        }
    }
    return {in.size(), seen};
}

// The two cases that are about the answer rather than the load.
void probe_answers(int port) {
    std::string ranges = "bytes=0-";
    for (int i = 1; i < 1170; ++i) {
        ranges += ",0-";
    }
    const std::string range_request = "GET / HTTP/1.1\r\nHost: x\r\nRange: " + ranges + "\r\n\r\n";
    int fd = bench::connect_from(port, 0);
    bench::send_all(fd, range_request);
    const auto [range_bytes, range_replies] = read_replies(fd, 1);
    close(fd);
    std::cout << "Range of 1,170 ranges: a " << range_request.size() << "-byte request got "
              << range_replies << " reply of " << range_bytes << " bytes\n";

    constexpr int pipelined = 100;
    std::string requests;
    for (int i = 0; i < pipelined; ++i) {
        requests += post("komut=verisor&isim=oyuncu" + std::to_string(100000 + i).substr(1));
    }
    fd = bench::connect_from(port, 0);
    bench::send_all(fd, requests);
    const auto [pipe_bytes, pipe_replies] = read_replies(fd, pipelined);
    close(fd);
    std::cout << pipelined << " pipelined requests in one write: " << pipe_replies << " replies ("
              << pipe_bytes << " bytes)\n\n";
}

struct HostileCase {
    std::string name;
    std::function<std::unique_ptr<bench::Attack>(int port)> start;
    rlim_t descriptors = 0; // the server's descriptor limit; 0: this process's
};

std::vector<HostileCase> hostile_cases() {
    const std::string slow_header = "POST /gamedata/veri.php HTTP/1.1\r\nHost: x\r\nX-Slow: ";
    const std::string chunk = "400\r\n" + std::string(1024, 'x') + "\r\n";
    const std::size_t gib = std::size_t(1) << 30;
    const auto slow = [](int count, std::string opening, std::string drip, int per_address = 200) {
        return [=](int port) {
            return std::make_unique<bench::Attack>(
                port, bench::SlowClients{count, opening, drip, std::chrono::milliseconds(4000),
                                         per_address});
        };
    };
    const auto flood = [](int count, std::string opening, std::string repeat, std::size_t limit) {
        return [=](int port) {
            return std::make_unique<bench::Attack>(port,
                                                   bench::Flood{count, opening, repeat, limit});
        };
    };
    return {
        {"none", nullptr},
        {"2,000 stalled", slow(2000, slow_header, "a")},
        {"64 trickling", slow(64, slow_header, "a")},
        {"1,000 half-sent", slow(1000,
                                 "POST /gamedata/veri.php HTTP/1.1\r\nHost: x\r\n"
                                 "Content-Length: 100\r\n\r\nkomut=verisor&isim=" +
                                     std::string(31, 'a'),
                                 "")},
        {"1,500 idle", slow(1500, "", "")},
        // From one address, against a server with the common default of 1,024 descriptors.
        {"1,500 idle, 1 addr", slow(1500, "", "", 1500), 1024},
        {"8 x chunked 1 GiB",
         flood(8,
               "POST /gamedata/veri.php HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n",
               chunk, gib)},
        {"8 x length 1 GiB",
         flood(8,
               "POST /gamedata/veri.php HTTP/1.1\r\nHost: x\r\nContent-Length: 1073741824\r\n\r\n",
               std::string(65536, 'x'), gib)},
        {"8 x 500 MB header", flood(8, "POST /gamedata/veri.php HTTP/1.1\r\n",
                                    "X-Header: aaaaaaaaaaaaaaaaaaaaaa\r\n", 500u << 20)},
    };
}

void run_hostile(const Settings& s, const std::string& db, const Scripts& k) {
    Settings normal = s;
    normal.connections = 64;
    std::cout << "hostile cases: each against a fresh server process, normal traffic \"verisor\" "
                 "on 64 connections for "
              << s.hostile_seconds << " s\n";
    {
        auto probe = on_server_cores(s, [&] {
            return std::make_unique<bench::ServerProcess>(std::vector<std::string>{"--db", db});
        });
        probe_answers(probe->port());
    }
    std::cout << std::left << std::setw(20) << "attack" << std::right << std::setw(10) << "req/s"
              << std::setw(9) << "p50 ms" << std::setw(9) << "p99 ms" << std::setw(8) << "errors"
              << std::setw(10) << "peak MiB" << std::setw(9) << "stop ms" << std::setw(8) << "held"
              << std::setw(9) << "cut" << std::setw(10) << "sent MB" << '\n';
    for (const HostileCase& c : hostile_cases()) {
        auto server = on_server_cores(s, [&] {
            return std::make_unique<bench::ServerProcess>(std::vector<std::string>{"--db", db},
                                                          c.descriptors);
        });
        std::unique_ptr<bench::Attack> attack;
        if (c.start) {
            attack = c.start(server->port());
            std::this_thread::sleep_for(std::chrono::seconds(2)); // let it build up
        }
        const auto f = run_wrk(normal, s.hostile_seconds, k.check, server->url());
        const double peak = server->peak_mib();
        const int held = attack ? attack->open() : 0;
        const long long cut = attack ? attack->closed() : 0;
        const double stop_ms = server->stop(); // while the attack still holds its connections
        if (attack) {
            attack->stop();
        }
        const double per_second = f.at("requests") / (f.at("duration_us") / 1e6);
        std::cout << std::left << std::setw(20) << c.name << std::right << std::fixed
                  << std::setprecision(0) << std::setw(10) << per_second << std::setprecision(2)
                  << std::setw(9) << f.at("p50") / 1000 << std::setw(9) << f.at("p99") / 1000
                  << std::setprecision(0) << std::setw(8) << f.at("errors") << std::setprecision(1)
                  << std::setw(10) << peak << std::setw(9) << stop_ms << std::setw(8) << held
                  << std::setw(9) << cut << std::setw(10)
                  << (attack ? attack->bytes_sent() / 1e6 : 0.0) << '\n';
    }
}

} // namespace

int main(int argc, char** argv) {
    try {
        const Settings s = read_settings(argc, argv);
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
        const Scripts scripts = write_scripts(dir, s.players);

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
            run_hostile(s, db, scripts);
        }
        std::filesystem::remove_all(dir);
    } catch (const std::exception& e) {
        std::cerr << "bench_server_load: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
