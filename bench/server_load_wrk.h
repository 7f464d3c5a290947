#pragma once

// wrk as the load benchmark's client: the Lua scripts of the three commands, running wrk on
// them, and the figures it prints. Also what says where the server and its clients run.

#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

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

namespace bench {

struct Settings {
    int players = 100000;
    int connections = 64;
    int seconds = 10;
    int server_cores = 4;
    int wrk_threads = 4;
    int hostile_seconds = 5;
    int io_threads = 0;  // the server's own choice
    std::string command; // not empty: only this command in the throughput runs
    bool throughput = true;
    bool hostile = true;
    std::string postgres;     // empty: SQLite only
    std::string hostile_case; // not empty: only the hostile cases whose name holds it
};

inline void pin_this_thread(int first_cpu, int last_cpu) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int cpu = first_cpu; cpu <= last_cpu; ++cpu) {
        CPU_SET(cpu, &set);
    }
    sched_setaffinity(0, sizeof set, &set);
}

// wrk prints these from done(); "VH name value" lines are easy to pick out of its report.
inline constexpr const char* report_lua = R"lua(
done = function(summary, latency, requests)
  local e = summary.errors
  io.write(string.format("VH requests %d\nVH duration_us %d\n", summary.requests, summary.duration))
  io.write(string.format("VH errors %d\n", e.connect + e.read + e.write + e.status + e.timeout))
  io.write(string.format("VH connect_errors %d\n", e.connect))
  for _, p in ipairs({50, 90, 99}) do
    io.write(string.format("VH p%d %d\n", p, latency:percentile(p)))
  end
end
)lua";

inline std::string board_script() {
    return std::string(R"lua(
wrk.method = "POST"
wrk.body = "komut=vericekme"
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
)lua") + report_lua;
}

// Gives each wrk thread its own random sequence, the same on every run.
inline std::string seeded_threads(int multiplier) {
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
inline std::string update_script(int players) {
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

// Each request checks a random name `prefix` followed by six digits: "OYUNCU" gives a registered
// name in another letter case, "serbest" a name nobody holds, which the server must look up in
// the store.
inline std::string check_script(int players, const std::string& prefix, int seed) {
    return R"lua(
wrk.method = "POST"
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
local players = )lua" +
           std::to_string(players) + R"lua(
)lua" + seeded_threads(seed) +
           R"lua(
request = function()
  return wrk.format(nil, nil, nil,
                    string.format("komut=verisor&isim=)lua" +
           prefix + R"lua(%06d", math.random(1, players)))
end
)lua" + report_lua;
}

// Runs wrk and returns its "VH" figures.
inline std::map<std::string, double> run_wrk(const Settings& s, int seconds,
                                             const std::string& script, const std::string& url) {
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

inline double per_second(const Figures& f) {
    return f.at("requests") / (f.at("duration_us") / 1e6);
}

// One store's figures for one command: rate, p50, p99, errors.
inline void print_cells(const Figures& f) {
    if (f.empty()) { // not run
        std::cout << std::setw(33) << "-";
        return;
    }
    std::cout << std::fixed << std::setprecision(0) << std::setw(10) << per_second(f)
              << std::setprecision(2) << std::setw(8) << f.at("p50") / 1000 << std::setw(8)
              << f.at("p99") / 1000 << std::setprecision(0) << std::setw(7) << f.at("errors");
}

// The machine's load average over the last minute, as /proc gives it.
inline std::string load_average() {
    std::ifstream in("/proc/loadavg");
    std::string one_minute;
    in >> one_minute;
    return one_minute.empty() ? "?" : one_minute;
}

struct Scripts {
    std::string board, update, check, check_free;
};

inline Scripts write_scripts(const std::filesystem::path& dir, int players) {
    Scripts k{(dir / "board.lua").string(), (dir / "update.lua").string(),
              (dir / "check.lua").string(), (dir / "check_free.lua").string()};
    std::ofstream(k.board) << board_script();
    std::ofstream(k.update) << update_script(players);
    std::ofstream(k.check) << check_script(players, "OYUNCU", 104729);
    std::ofstream(k.check_free) << check_script(players, "serbest", 15485863);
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

} // namespace bench
