#pragma once

// PlayerStore on one SQLite file: one writer thread that batches writes into shared commits
// (commit_queue.h) and a pool of read-only connections (reader_pool.h). Only this process may
// write the file (database_lock.h), so nothing changes the players but this object's own writes.

#include "server/store/commit_queue.h"
#include "server/store/database_lock.h"
#include "server/store/player_store.h"
#include "server/store/reader_pool.h"

#include <atomic>
#include <string>

namespace server {

class SqliteStore : public PlayerStore {
public:
    // Opens (creating or migrating) the file; throws with the reason, naming the file.
    explicit SqliteStore(const std::string& path);
    // The readers close first, so that the writer is the last connection: closing it folds the
    // log back into the file and removes the journal files.
    ~SqliteStore() override;

    std::optional<Player> find(std::string_view key) override;
    std::vector<NameEntry> registered_names(std::size_t limit) override;
    bool add(const NewPlayer& player) override;
    ScoreOutcome set_score(const NewPlayer& player) override;
    std::vector<BoardLine> best(int count) override;
    std::size_t add_all(std::span<const NewPlayer> players) override;
    std::optional<std::uint64_t> changes_elsewhere() const override { return 0; }

    // The writing connection's `PRAGMA synchronous` (2 is FULL), read on the writer thread, so
    // that the tests pin what an acknowledged write relies on.
    int writer_synchronous();
    // The same for the connection that copies the log back into the file.
    int checkpointer_synchronous() const;
    // Syncs of the log made outside SQLite's commits, before their writes were acknowledged.
    std::uint64_t log_syncs() const;

private:
    DatabaseLock lock_; // first taken, last released
    ReaderPool readers_;
    LogSync log_; // the writer's file system: before the writer, which opens through it
    CommitQueue writer_;
};

} // namespace server
