// Load on the score server: 100,000 registered players, then "vericekme", "verisor" and
// "veriguncelle" from
// wrk over keep-alive connections on loopback. Prints requests per second and latency
// percentiles. The server's threads run on the first --server-cores CPUs and wrk on the others,
// so that the figures are those of a server with that many cores.
//
//     bench_server_load [--players N] [--connections N] [--seconds N] [--server-cores N]

#include "server/name_key.h"
#include "server/score_server.h"
#include "server/sqlite_store.h"

#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

struct Settings {
    int players = 100000;
    int connections = 64;
    int seconds = 10;
    int server_cores = 4;
    int wrk_threads = 4;
};

Settings read_settings(int argc, char** argv) {
    Settings s;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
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
void register_players(const std::string& db_path, int count) {
    std::vector<server::NewPlayer> players;
    players.reserve(static_cast<std::size_t>(count));
    for (int i = 1; i <= count; ++i) {
        const std::string name = player_name(i);
        // Spread scores with many ties, as a real board has.
        players.push_back({name, server::name_key(name), i, (i * 7919) % 50000});
    }
    server::SqliteStore(db_path).add_all(players);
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

void print_row(const std::string& command, const std::map<std::string, double>& f) {
    const double per_second = f.at("requests") / (f.at("duration_us") / 1e6);
    std::cout << std::left << std::setw(14) << command << std::right << std::fixed
              << std::setprecision(0) << std::setw(10) << per_second << std::setprecision(3)
              << std::setw(10) << f.at("p50") / 1000 << std::setw(10) << f.at("p90") / 1000
              << std::setw(10) << f.at("p99") / 1000 << std::setprecision(0) << std::setw(9)
              << f.at("errors") << '\n';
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
        register_players(db, s.players);
        const std::chrono::duration<double> insert_time = std::chrono::steady_clock::now() - t0;

        const int cpus = static_cast<int>(std::thread::hardware_concurrency());
        const bool pinned = s.server_cores > 0 && cpus >= s.server_cores + 2;
        if (pinned) {
            pin_this_thread(0, s.server_cores - 1); // the server's threads inherit this
        }
        server::Options options;
        options.db_path = db;
        options.threads = s.connections + 8;
        server::ScoreServer scores(options);
        scores.start();
        if (pinned) {
            pin_this_thread(s.server_cores, cpus - 1); // wrk inherits this
        }

        const std::string board_lua = (dir / "board.lua").string();
        const std::string update_lua = (dir / "update.lua").string();
        std::ofstream(board_lua) << board_script();
        std::ofstream(update_lua) << update_script(s.players);
        const std::string check_lua = (dir / "check.lua").string();
        std::ofstream(check_lua) << check_script(s.players);

        std::cout << s.players << " players registered in " << std::setprecision(2) << std::fixed
                  << insert_time.count() << " s; " << s.connections << " keep-alive connections, "
                  << s.seconds << " s per command; server on "
                  << (pinned ? std::to_string(s.server_cores) + " of " : "all ") << cpus
                  << " CPUs\n\n";
        std::cout << std::left << std::setw(14) << "command" << std::right << std::setw(10)
                  << "req/s" << std::setw(10) << "p50 ms" << std::setw(10) << "p90 ms"
                  << std::setw(10) << "p99 ms" << std::setw(9) << "errors" << '\n';
        const std::string url = scores.endpoint_url();
        run_wrk(s, 2, board_lua, url); // warm up
        print_row("vericekme", run_wrk(s, s.seconds, board_lua, url));
        print_row("verisor", run_wrk(s, s.seconds, check_lua, url));
        print_row("veriguncelle", run_wrk(s, s.seconds, update_lua, url));

        scores.stop();
        std::filesystem::remove_all(dir);
    } catch (const std::exception& e) {
        std::cerr << "bench_server_load: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
