#pragma once

// The hostile cases of the load benchmark: each a fresh server process under one attack
// (server_load_attacks.h) while wrk measures normal traffic beside it.

#include "server_load_attacks.h"
#include "server_load_process.h"
#include "server_load_wrk.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace bench {

inline std::string post(const std::string& body) {
    return "POST /gamedata/veri.php HTTP/1.1\r\nHost: x\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Reads until the server has sent `replies` replies or closed; returns the bytes and the count.
inline std::pair<std::size_t, int> read_replies(int fd, int replies) {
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
inline void probe_answers(int port) {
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
    rlim_t descriptors = 0;                    // the server's descriptor limit; 0: this process's
    std::vector<std::string> server_args = {}; // beyond --db
    int connections = 0;                       // what the attack holds once built up; 0: no wait
};

// A file of `bytes` in a folder of its own, served with --web as /play/big.bin.
inline std::string make_web_dir(const std::filesystem::path& dir, std::size_t bytes) {
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "index.html") << "<!doctype html><title>play</title>\n";
    std::ofstream big(dir / "big.bin", std::ios::binary);
    const std::string block(1 << 20, 'v');
    for (std::size_t done = 0; done < bytes; done += block.size()) {
        big.write(block.data(), static_cast<std::streamsize>(std::min(block.size(), bytes - done)));
    }
    return dir.string();
}

inline std::vector<HostileCase> hostile_cases(const std::string& web_dir) {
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
    const auto repeat = [](int count, std::function<std::string(int, long long)> request) {
        return [=](int port) {
            return std::make_unique<bench::Attack>(port, bench::Repeat{count, request});
        };
    };
    // Wrong kids for one registered name (its own kid is 1), from one address on 32
    // keep-alive connections; every guess also tries to set the lowest score.
    const auto guess = [](int client, long long n) {
        const long long kid = 2 + (static_cast<long long>(client) << 32 | n) % 9999998;
        return post("komut=veriguncelle&skorum=-2147483648&isim=oyuncu000001&kid=" +
                    std::to_string(kid));
    };
    const auto download = [](int, long long) {
        return std::string("GET /play/big.bin HTTP/1.1\r\nHost: x\r\n\r\n");
    };
    return {
        {"none", nullptr},
        {"2,000 stalled", slow(2000, slow_header, "a")},
        // The common default of 1,024 descriptors: far fewer than the stalled connections.
        {"2,000 stalled, 1,024 fd", slow(2000, slow_header, "a"), 1024, {}, 2000},
        {"64 trickling", slow(64, slow_header, "a")},
        {"1,000 half-sent", slow(1000,
                                 "POST /gamedata/veri.php HTTP/1.1\r\nHost: x\r\n"
                                 "Content-Length: 100\r\n\r\nkomut=verisor&isim=" +
                                     std::string(31, 'a'),
                                 "")},
        {"1,500 idle", slow(1500, "", "")},
        // More than the default total of 10,000, 250 from each of 42 addresses.
        {"10,500 idle, 42 addr", slow(10500, "", "", 250), 0, {}, 10500},
        // From one address, against a server with the common default of 1,024 descriptors.
        {"1,500 idle, 1 addr", slow(1500, "", "", 1500), 1024},
        // The normal traffic behind the same address, as a NAT's other players would be.
        {"1,500 idle, wrk's addr", slow(1500, "", "", 0), 0, {}, 256},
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
        // Loopback is limited here too, the name checks of the normal traffic excepted.
        {"kid guessing, 32 conn",
         repeat(32, guess),
         0,
         {"--rate-limit-loopback", "--name-checks-per-minute", "0"},
         32},
        {"200 x 10 MB file", repeat(200, download), 0, {"--web", web_dir}, 200},
    };
}

// Waits until the attack holds `connections` (or a few seconds have passed), then a moment more.
inline void build_up(const Attack& attack, int connections) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    while (connections > 0 && attack.open() < connections &&
           std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::this_thread::sleep_for(std::chrono::seconds(connections > 0 ? 1 : 2));
}

// The share of normal requests that got a reply below 400: wrk counts connection failures,
// statuses of 400 and more and timeouts as errors.
inline double answered_percent(const Figures& f) {
    const double sent = f.at("requests") + f.at("connect_errors");
    return sent > 0 ? 100.0 * (sent - f.at("errors")) / sent : 0.0;
}

// What a repeating attack got back while the normal traffic ran: replies by status per
// second, and what it received.
struct AttackReplies {
    std::map<int, long long> by_status;
    long long received = 0;
};

inline AttackReplies replies_of(const Attack* attack) {
    return attack ? AttackReplies{attack->replies(), attack->bytes_received()} : AttackReplies{};
}

inline void print_replies(const AttackReplies& before, const AttackReplies& after, double seconds) {
    if (after.by_status.empty()) {
        return;
    }
    std::cout << "    attack replies/s by status:";
    for (const auto& [status, count] : after.by_status) {
        const auto was = before.by_status.find(status);
        const long long during = count - (was == before.by_status.end() ? 0 : was->second);
        std::cout << ' ' << status << ": " << std::setprecision(0) << during / seconds;
    }
    std::cout << "; received " << std::setprecision(0)
              << (after.received - before.received) / 1e6 / seconds << " MB/s\n";
}

inline void run_hostile(const Settings& s, const std::string& db, const Scripts& k) {
    Settings normal = s;
    normal.connections = 64;
    const std::filesystem::path web = std::filesystem::path(db).parent_path() / "web";
    const std::string web_dir = make_web_dir(web, 10u << 20);
    std::cout << "hostile cases: each against a fresh server process, normal traffic \"verisor\" "
                 "on 64 connections for "
              << s.hostile_seconds << " s\n";
    {
        auto probe = on_server_cores(s, [&] {
            return std::make_unique<bench::ServerProcess>(std::vector<std::string>{"--db", db});
        });
        probe_answers(probe->port());
    }
    std::cout << std::left << std::setw(24) << "attack" << std::right << std::setw(10) << "req/s"
              << std::setw(9) << "p50 ms" << std::setw(9) << "p99 ms" << std::setw(8) << "errors"
              << std::setw(10) << "answered" << std::setw(10) << "peak MiB" << std::setw(9)
              << "stop ms" << std::setw(8) << "held" << std::setw(9) << "cut" << std::setw(10)
              << "sent MB" << '\n';
    for (const HostileCase& c : hostile_cases(web_dir)) {
        if (c.name.find(s.hostile_case) == std::string::npos) {
            continue;
        }
        std::vector<std::string> args = {"--db", db};
        args.insert(args.end(), c.server_args.begin(), c.server_args.end());
        auto server = on_server_cores(
            s, [&] { return std::make_unique<bench::ServerProcess>(args, c.descriptors); });
        std::unique_ptr<bench::Attack> attack;
        if (c.start) {
            attack = c.start(server->port());
            build_up(*attack, c.connections);
        }
        const AttackReplies before = replies_of(attack.get());
        const auto f = run_wrk(normal, s.hostile_seconds, k.check, server->url());
        const AttackReplies after = replies_of(attack.get());
        const double peak = server->peak_mib();
        const int held = attack ? attack->open() : 0;
        const long long cut = attack ? attack->closed() : 0;
        const double stop_ms = server->stop(); // while the attack still holds its connections
        if (attack) {
            attack->stop();
        }
        std::cout << std::left << std::setw(24) << c.name << std::right << std::fixed
                  << std::setprecision(0) << std::setw(10) << per_second(f) << std::setprecision(2)
                  << std::setw(9) << f.at("p50") / 1000 << std::setw(9) << f.at("p99") / 1000
                  << std::setprecision(0) << std::setw(8) << f.at("errors") << std::setprecision(2)
                  << std::setw(9) << answered_percent(f) << '%' << std::setprecision(1)
                  << std::setw(10) << peak << std::setw(9) << stop_ms << std::setw(8) << held
                  << std::setw(9) << cut << std::setw(10)
                  << (attack ? attack->bytes_sent() / 1e6 : 0.0) << '\n';
        print_replies(before, after, s.hostile_seconds);
    }
}

} // namespace bench
