// What an acknowledged write relies on, read back where the writes happen: the killing tests pass
// on a quiet disk even when commits are not synced, so the setting itself is pinned here.

#include "server_fixture.h"

#include "server/store/sqlite_store.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int synchronous_full = 2;

TEST(WriterDurability, TheWriterSyncsEveryCommitInFull) {
    server_test::TempDir dir;
    server::SqliteStore store(dir.file("scores.db"));
    EXPECT_GE(store.writer_synchronous(), synchronous_full);
    ASSERT_EQ(store.set_score({"Ali", "ali", 5, 100}), server::ScoreOutcome::registered);
    EXPECT_GE(store.writer_synchronous(), synchronous_full);
    // The connection that copies the log into the file syncs both, or a crash after the log
    // starts again could lose what was copied.
    EXPECT_GE(store.checkpointer_synchronous(), synchronous_full);
}

// The log's sync is made outside the commit, while the next batch is written: each write must
// still wait for a sync that began after its commit.
TEST(WriterDurability, EveryAcknowledgedWriteWaitedForASyncOfTheLog) {
    server_test::TempDir dir;
    server::SqliteStore store(dir.file("scores.db"));
    std::atomic<int> unsynced = 0;
    std::vector<std::thread> writers;
    for (int t = 0; t < 8; ++t) {
        writers.emplace_back([&, t] {
            const std::string name = "writer" + std::to_string(t);
            for (int i = 0; i < 40; ++i) {
                const auto before = store.log_syncs();
                store.set_score({name, name, t, i});
                if (store.log_syncs() <= before) {
                    ++unsynced;
                }
            }
        });
    }
    for (auto& w : writers) {
        w.join();
    }
    EXPECT_EQ(unsynced.load(), 0);
    EXPECT_GE(store.writer_synchronous(), synchronous_full);
}

} // namespace
