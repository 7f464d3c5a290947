// The score server killed 200 times at random moments while 32 writers report scores: each time
// its database must open cleanly and hold every score acknowledged with a 200 reply.
#include <gtest/gtest.h>

#include <httplib.h>
#include <sqlite3.h>

#include <atomic>
#include <cstdio>
#include <random>
#include <thread>

#include "kill_process.h"
#include "protocol/form.h"
#include "support/run_process.h"
#include "support/temp_dir.h"

using long_test::KilledProcess;
using testing_support::TempDir;

namespace {

constexpr int kRuns = 200;
constexpr int kWriters = 32;

// The names are the same in every run, so each run continues the rows written by the runs before
// it.
std::string writer_name(int w) {
    return "writer" + std::to_string(w);
}

// One writer: scores that only grow, each sent after the last was answered, until the server
// is gone. `acknowledged` is the last score a 200 reply confirmed.
void write_scores(int port, int w, int32_t& next_score, std::atomic<int32_t>& acknowledged,
                  std::atomic<long>& replies) {
    // Each writer thread has its own client and so its own connection.
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(2);
    client.set_read_timeout(5);
    for (;;) {
        // The counter rises before sending and lives on across runs, so a score is never sent
        // twice. If 42 was under way at the kill, the next run begins with 43, whether or not 42
        // was stored.
        const int32_t score = ++next_score;
        const protocol::Form form{{"komut", "veriguncelle"},
                                  {"skorum", std::to_string(score)},
                                  {"isim", writer_name(w)},
                                  {"kid", std::to_string(1000 + w)}};
        auto res = client.Post("/gamedata/veri.php", protocol::encode_form(form),
                               "application/x-www-form-urlencoded");
        // A dead server gives no result, which ends the loop. Any status other than 200 ends it
        // too, leaving that score unacknowledged.
        if (!res || res->status != 200)
            return;
        // Stored only after the reply has been checked, so this value never runs ahead of what the
        // server confirmed.
        acknowledged.store(score);
        ++replies;
    }
}

// The stored score of each writer, or -1 when the database does not open cleanly.
std::vector<int64_t> stored_scores(const std::string& file, std::string& problem) {
    // A writer without a row keeps 0, which agrees with an acknowledged score of 0 when none of
    // its requests was ever answered.
    std::vector<int64_t> scores(kWriters, 0);
    sqlite3* db = nullptr;
    // Without the create flag a missing file is an error rather than a new empty database. Write
    // access lets SQLite recover from a journal the kill left behind.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        problem = sqlite3_errmsg(db);
        // SQLite can hand out a handle even when opening fails, so it must be closed, and its
        // message has to be read first.
        sqlite3_close(db);
        // An empty vector is the sign of failure. A good result holds 32 entries, so the two
        // cannot be confused.
        return {};
    }
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr);
    // quick_check answers with the single row "ok" when it finds nothing wrong; otherwise its rows
    // describe the damage. The column may be read only after step has returned a row.
    if (sqlite3_step(st) != SQLITE_ROW ||
        std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) != "ok")
        problem = "quick_check: " + std::string(sqlite3_errmsg(db));
    sqlite3_finalize(st);
    sqlite3_prepare_v2(db, "SELECT score FROM players WHERE name = ?1", -1, &st, nullptr);
    for (int w = 0; w < kWriters && problem.empty(); ++w) {
        const std::string name = writer_name(w);
        // SQLite takes its own copy, because the binding survives the reset while the string ends
        // with this pass of the loop.
        sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW)
            scores[size_t(w)] = sqlite3_column_int64(st, 0);
        else if (rc != SQLITE_DONE)
            problem = sqlite3_errmsg(db);
        // The statement must be reset before the next name can be bound to it.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return problem.empty() ? scores : std::vector<int64_t>{};
}

} // namespace

TEST(ServerKills, EveryAcknowledgedScoreSurvivesTwoHundredKillsUnderThirtyTwoWriters) {
    TempDir dir;
    const std::string db = (dir / "scores.db").string();
    const unsigned seed = std::random_device{}();
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> moment_us(0, 150000);
    // Both vectors live outside the run loop: a score acknowledged in run 1 must still be covered
    // by the database after run 200.
    std::vector<int32_t> next_score(kWriters, 0);
    std::vector<int32_t> acknowledged(kWriters, 0);
    long replies_total = 0, lost = 0, unreadable = 0, killed_while_running = 0;
    for (int run = 0; run < kRuns; ++run) {
        // The same database file goes to each new server, so every start after the first opens
        // what the last kill left.
        KilledProcess server({testing_support::built_program("server/voxelhammer-server").string(),
                              "--port", "0", "--db", db},
                             (dir / "stderr.txt").string());
        ASSERT_TRUE(server.wait_for_line(std::chrono::seconds(20)))
            << "run " << run << ": the server did not start";
        // The first line the server prints is read as the port it listens on, since port 0 leaves
        // the choice to the system.
        const int port = std::stoi(server.lines().front());
        // Each run starts from the earlier acknowledgements, so a writer that gets no reply this
        // time keeps its old claim.
        std::vector<std::atomic<int32_t>> acks(kWriters);
        for (int w = 0; w < kWriters; ++w)
            acks[size_t(w)] = acknowledged[size_t(w)];
        std::atomic<long> replies{0};
        std::vector<std::thread> writers;
        for (int w = 0; w < kWriters; ++w)
            writers.emplace_back(write_scores, port, w, std::ref(next_score[size_t(w)]),
                                 std::ref(acks[size_t(w)]), std::ref(replies));
        // The kill lands while the writes flow: after the first reply, at a random moment.
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // The wait is bounded, so a server that never answers is still killed and the test goes
        // on.
        while (replies.load() == 0 && std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        killed_while_running += server.kill_after(std::chrono::microseconds(moment_us(rng)));
        // The writers end by themselves once the server is gone. They must be joined before the
        // vectors they hold references to are read or reused.
        for (auto& t : writers)
            t.join();
        replies_total += replies.load();
        for (int w = 0; w < kWriters; ++w)
            acknowledged[size_t(w)] = acks[size_t(w)].load();
        std::string problem;
        std::vector<int64_t> stored = stored_scores(db, problem);
        if (stored.empty()) {
            ++unreadable;
            ADD_FAILURE() << "run " << run << ": " << problem;
            continue;
        }
        for (int w = 0; w < kWriters; ++w) {
            // A larger stored score is no loss, because the server may have saved it and died
            // before replying. With 41 acknowledged, 41 and 42 pass and 40 fails.
            if (stored[size_t(w)] < acknowledged[size_t(w)]) {
                ++lost;
                ADD_FAILURE() << "run " << run << ": " << writer_name(w) << " holds "
                              << stored[size_t(w)] << ", acknowledged " << acknowledged[size_t(w)];
            }
        }
    }
    std::printf("server kills: %d runs (%ld killed while serving, seed %u), %d writers, %ld "
                "acknowledged writes; %ld unreadable stores, %ld lost acknowledged writes\n",
                kRuns, killed_while_running, seed, kWriters, replies_total, unreadable, lost);
    EXPECT_EQ(unreadable, 0);
    EXPECT_EQ(lost, 0);
    // On average more than one reply per run is needed; otherwise the runs would have killed a
    // server with almost nothing written.
    EXPECT_GT(replies_total, long(kRuns)) << "the kills should land during the writes";
}
