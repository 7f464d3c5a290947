// What an acknowledged write relies on, read back where the writes happen: the killing tests pass
// on a quiet disk even when commits are not synced, so the setting itself is pinned here.

#include "server_fixture.h"

#include "server/store/sqlite_store.h"

namespace {

constexpr int synchronous_full = 2;

TEST(WriterDurability, TheWriterSyncsEveryCommitInFull) {
    server_test::TempDir dir;
    server::SqliteStore store(dir.file("scores.db"));
    EXPECT_GE(store.writer_synchronous(), synchronous_full);
    ASSERT_EQ(store.set_score({"Ali", "ali", 5, 100}), server::ScoreOutcome::registered);
    EXPECT_GE(store.writer_synchronous(), synchronous_full);
}

} // namespace
