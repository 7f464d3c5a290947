// The log is copied back into the database file beside the writer, and under steady writes it
// still begins again from its start, so that it stays bounded; nothing written is lost on the way.

#include "server_fixture.h"

#include "server/store/commit_queue.h"
#include "server/store/player_schema.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using server::Database;

constexpr int pass_frames = 40;
constexpr int restart_frames = 160;
constexpr int threads = 8;
constexpr int writes_per_thread = 400;
constexpr int names_per_thread = 200; // so that each commit touches pages all over the file

std::string player(int thread, int i) {
    return "p" + std::to_string(thread) + "_" + std::to_string(i % names_per_thread);
}

std::map<std::string, std::int64_t> stored_scores(const std::string& path) {
    Database db(path, Database::Access::read_only);
    server::Statement all = db.prepare("SELECT name_key, score FROM players");
    server::Query q = all.use();
    std::map<std::string, std::int64_t> scores;
    while (q.step()) {
        scores[q.column_text(0)] = q.column_int(1);
    }
    return scores;
}

TEST(LogCheckpointer, TheLogBeginsAgainUnderSteadyWritesAndKeepsEveryWrite) {
    server_test::TempDir dir;
    const std::string path = dir.file("scores.db");
    server::LogSync log;
    server::SqlitePlayers writer(
        server::open_players_database(path, Database::Access::read_write, log.vfs_name()));
    Database copier(path, Database::Access::read_write);
    copier.exec("PRAGMA synchronous = FULL");
    auto checkpoints =
        std::make_unique<server::LogCheckpointer>(std::move(copier), pass_frames, restart_frames);
    const server::LogCheckpointer& checkpointer = *checkpoints;

    std::uintmax_t longest_log = 0;
    int passes = 0;
    {
        server::CommitQueue queue(std::move(writer), {}, &log, std::move(checkpoints));
        std::vector<std::thread> writers;
        for (int t = 0; t < threads; ++t) {
            writers.emplace_back([&, t] {
                for (int i = 0; i < writes_per_thread; ++i) {
                    const std::string name = player(t, i);
                    queue.run([&](server::SqlitePlayers& store) {
                        store.set_score({name, name, t, i});
                    });
                }
            });
        }
        const std::string wal = path + "-wal";
        std::atomic<bool> writing = true;
        std::thread watcher([&] {
            while (writing) {
                std::error_code error;
                longest_log = std::max(longest_log, std::filesystem::file_size(wal, error));
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        for (auto& w : writers) {
            w.join();
        }
        writing = false;
        watcher.join();
        passes = checkpointer.passes();
    }

    // Written without a restart, the log would hold every commit: some 3 pages a write.
    constexpr std::uintmax_t frame = 4096 + 24;
    const std::uintmax_t written = static_cast<std::uintmax_t>(threads) * writes_per_thread;
    EXPECT_GT(passes, 2);
    EXPECT_LT(longest_log, written * frame / 2);

    const auto scores = stored_scores(path);
    ASSERT_EQ(scores.size(), static_cast<std::size_t>(threads * names_per_thread));
    for (int t = 0; t < threads; ++t) {
        for (int i = writes_per_thread - names_per_thread; i < writes_per_thread; ++i) {
            EXPECT_EQ(scores.at(player(t, i)), i) << player(t, i);
        }
    }
}

} // namespace
