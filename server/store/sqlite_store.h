#pragma once

// PlayerStore on one SQLite file: one writer thread that batches writes into shared commits
// (commit_queue.h) and a pool of read-only connections (reader_pool.h). Only this process may
// write the file, so what was read stays true until the next commit (commit_count).

#include "server/store/commit_queue.h"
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
    bool add(const NewPlayer& player) override;
    ScoreOutcome set_score(const NewPlayer& player) override;
    std::vector<BoardLine> best(int count) override;
    std::size_t add_all(std::span<const NewPlayer> players) override;
    std::optional<std::uint64_t> commit_count() const override { return commits_.load(); }

private:
    std::atomic<std::uint64_t> commits_ = 0;
    ReaderPool readers_;
    CommitQueue writer_;
};

} // namespace server
