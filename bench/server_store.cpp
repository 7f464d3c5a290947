// The two stores side by side: the same players registered in SQLite and in PostgreSQL, then
// name look-ups, score updates and board reads from many threads at once, straight through the
// store (no HTTP). Prints requests per second and latency percentiles; asserts nothing.
// PostgreSQL needs a server: --postgres URL or VH_TEST_POSTGRES_URL (scripts/with_postgres
// starts one); without one only SQLite is measured.
//
//   bench_server_store [--players N] [--threads N] [--seconds S] [--postgres URL]

#include "server/rules/name_key.h"
#include "server/store/postgres_store.h"
#include "server/store/sqlite_store.h"

#include "server_load_schema.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The same workload goes through each store in turn. run() registers every player in one call,
// then hands measure() one operation at a time, and measure() repeats it from a fresh set of
// threads until the time is up. main() parses the settings, builds one player list that both
// stores share, and gathers a Column per store. The order inside run() matters, since look-ups and
// updates pick from players that must already be registered, and the board is read after the
// updates have changed scores. The table is printed after the last store, so a failure on the way
// ends with a message and exit code 1 instead.
struct Settings {
    int players = 100000;
    int threads = 32;
    double seconds = 3;
    std::string postgres;
};

Settings parse(int argc, char** argv) {
    Settings s;
    // The environment is read before the arguments, so --postgres replaces the URL found here.
    if (const char* url = std::getenv("VH_TEST_POSTGRES_URL")) {
        s.postgres = url;
    }
    // Arguments are taken in pairs of flag and value. An unknown flag, or a value that std::stoi
    // or std::stod cannot convert, throws and ends the run in main().
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        const std::string value = argv[i + 1];
        if (flag == "--players") {
            s.players = std::stoi(value);
        } else if (flag == "--threads") {
            s.threads = std::stoi(value);
        } else if (flag == "--seconds") {
            s.seconds = std::stod(value);
        } else if (flag == "--postgres") {
            s.postgres = value;
        } else {
            throw std::invalid_argument("unknown argument " + flag);
        }
    }
    return s;
}

std::vector<server::NewPlayer> make_players(int count) {
    std::vector<server::NewPlayer> players;
    players.reserve(static_cast<std::size_t>(count));
    // Numbering starts at 1, giving oyuncu000001 a score of 7919. The factor 7919 shares no
    // divisor with 50000, so scores repeat only after 50000 players: numbers 1 and 50001 both get
    // 7919, and the default 100000 players hold each score exactly twice.
    for (int i = 1; i <= count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "oyuncu%06d", i);
        // Spread scores with many ties, as a real board has.
        players.push_back({name, server::name_key(name), i, (i * 7919) % 50000});
    }
    return players;
}

// All zeros is also the result of a measurement in which no operation ran.
struct Figures {
    double per_second = 0;
    double p50_ms = 0;
    double p99_ms = 0;
};

// Runs `op` (given the thread's generator) from every thread for the given time.
Figures measure(const Settings& s, const std::function<void(std::mt19937&)>& op) {
    // The flag is read between operations, so one already under way finishes and is counted.
    std::atomic<bool> stop = false;
    // Each thread appends to its own inner vector, so no lock adds to the timings. The outer
    // vector gets its full size here and must not grow while threads hold references into it.
    std::vector<std::vector<double>> latencies(static_cast<std::size_t>(s.threads));
    std::vector<std::thread> threads;
    const auto start = Clock::now();
    for (int t = 0; t < s.threads; ++t) {
        threads.emplace_back([&, t] {
            // Seeds are fixed and differ by thread (1 for thread 0, 7920 for thread 1), so each
            // phase and each store starts from the same random sequences.
            std::mt19937 random(static_cast<unsigned>(t) * 7919u + 1u);
            auto& mine = latencies[static_cast<std::size_t>(t)];
            while (!stop) {
                const auto begin = Clock::now();
                op(random);
                mine.push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(s.seconds));
    stop = true;
    for (auto& t : threads) {
        t.join();
    }
    // Taken after the joins, so the rate also covers the time in which the last operations
    // finished.
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    std::vector<double> all;
    for (const auto& l : latencies) {
        all.insert(all.end(), l.begin(), l.end());
    }
    std::sort(all.begin(), all.end());
    // Without samples, as with zero threads, the indexing below would read outside the vector.
    if (all.empty()) {
        return {};
    }
    // With 200 samples these are the sorted entries 100 and 198. The integer division keeps the
    // index below the size, and a single sample serves as both percentiles.
    return {double(all.size()) / elapsed, all[all.size() / 2], all[all.size() * 99 / 100]};
}

struct Column {
    std::string store;
    double register_seconds = 0;
    Figures find, update, board;
};

Column run(const std::string& label, server::PlayerStore& store, const Settings& s,
           const std::vector<server::NewPlayer>& players) {
    Column c;
    c.store = label;
    const auto begin = Clock::now();
    store.add_all(players);
    c.register_seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    // Both bounds are inclusive, hence the size less one.
    std::uniform_int_distribution<std::size_t> pick(0, players.size() - 1);
    c.find = measure(s, [&](std::mt19937& r) { store.find(players[pick(r)].key); });
    // The player list is shared and const, so each call changes the score in its own copy; the key
    // stays that of a registered player. New scores run from 0 to 59999, so some pass the highest
    // registered score, 49999.
    c.update = measure(s, [&](std::mt19937& r) {
        server::NewPlayer p = players[pick(r)];
        p.score = static_cast<std::int32_t>(r() % 60000);
        store.set_score(p);
    });
    c.board = measure(s, [&](std::mt19937&) { store.best(10); });
    return c;
}

void print(const std::vector<Column>& columns, const Settings& s) {
    std::printf("%d players, %d threads, %.1f s per operation, straight through the store\n\n",
                s.players, s.threads, s.seconds);
    std::printf("%-28s", "");
    for (const Column& c : columns) {
        std::printf("%26s", c.store.c_str());
    }
    std::printf("\n%-28s", "register all (one commit)");
    for (const Column& c : columns) {
        std::printf("%24.2f s", c.register_seconds);
    }
    // The member pointer selects which operation's figures a row shows, so the three rows share
    // one layout.
    const auto row = [&](const char* name, Figures Column::*f) {
        std::printf("\n%-28s", name);
        for (const Column& c : columns) {
            const Figures& x = c.*f;
            std::printf("%10.0f/s %5.2f %5.2f ms", x.per_second, x.p50_ms, x.p99_ms);
        }
    };
    row("find (p50 p99)", &Column::find);
    row("set_score (p50 p99)", &Column::update);
    row("best 10 (p50 p99)", &Column::board);
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv) {
    try {
        const Settings s = parse(argc, argv);
        const auto players = make_players(s.players);
        std::vector<Column> columns;
        {
            // The process id keeps runs at the same time out of each other's database files.
            const auto dir = std::filesystem::temp_directory_path() /
                             ("vh-bench-store-" + std::to_string(getpid()));
            std::filesystem::create_directories(dir);
            {
                // The inner scope destroys the store before its directory is removed.
                server::SqliteStore sqlite((dir / "scores.db").string());
                columns.push_back(run("SQLite", sqlite, s, players));
            }
            std::filesystem::remove_all(dir);
        }
        if (s.postgres.empty()) {
            std::cerr << "no PostgreSQL URL (--postgres or VH_TEST_POSTGRES_URL): SQLite only\n";
        } else {
            // Declared before the store, so it is destroyed after it: the schema is dropped once
            // the store is gone.
            bench::PostgresSchema schema(s.postgres);
            // The second argument follows the thread count up to 32: 8 threads pass 8, 64 pass 32.
            server::PostgresStore postgres(schema.url(), std::min(s.threads, 32));
            columns.push_back(run("PostgreSQL", postgres, s, players));
        }
        print(columns, s);
    } catch (const std::exception& e) {
        std::cerr << "bench_server_store: " << e.what() << '\n';
        return 1;
    }
}
