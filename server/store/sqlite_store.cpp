// The SQLite store: reads on pooled connections, writes through the one writer.

#include "server/store/sqlite_store.h"

#include "server/store/player_schema.h"

#include <stdexcept>

namespace server {
namespace {

// The writer's page cache holds the pages that writes to 100,000 players touch (about 10 MB of
// table and indexes); with SQLite's default of 2 MB most updates read their pages from the file
// again, several per write.
constexpr const char* writer_cache = "PRAGMA cache_size = -65536"; // KiB

// The log is copied back into the file (a checkpoint) each time it has grown by this many
// pages (40 MB) rather than SQLite's 1,000: larger checkpoints are rarer and copy a page that
// many commits wrote once. It starts again once it holds the second number (160 MB).
constexpr int checkpoint_frames = 10000;
constexpr int restart_frames = 40000;

Database open_writer(const std::string& path, const LogSync& log) {
    Database db = open_players_database(path, Database::Access::read_write, log.vfs_name());
    db.exec(writer_cache);
    return db;
}

// After the writer's connection, which makes or migrates the file and puts it in WAL mode.
std::unique_ptr<LogCheckpointer> open_checkpointer(const std::string& path) {
    Database db(path, Database::Access::read_write);
    db.exec("PRAGMA synchronous = FULL"); // the log before the copy, the file after it
    return std::make_unique<LogCheckpointer>(std::move(db), checkpoint_frames, restart_frames);
}

CommitQueue open_writer_queue(const std::string& path, LogSync& log) {
    SqlitePlayers writer(open_writer(path, log));
    return CommitQueue(std::move(writer), {}, &log, open_checkpointer(path));
}

} // namespace

SqliteStore::SqliteStore(const std::string& path)
    : lock_(path), readers_(path), writer_(open_writer_queue(path, log_)) {
    // Found at start rather than by every write's failing sync.
    if (!log_.ready()) {
        throw std::runtime_error("cannot open database " + path + ": its log " + path +
                                 "-wal cannot be opened for syncing");
    }
}

SqliteStore::~SqliteStore() {
    readers_.close_idle();
}

std::optional<Player> SqliteStore::find(std::string_view key) {
    return readers_.borrow()->find(key);
}

std::vector<NameEntry> SqliteStore::registered_names(std::size_t limit) {
    return readers_.borrow()->registered_names(limit);
}

bool SqliteStore::add(const NewPlayer& player) {
    bool was_free = false;
    writer_.run([&](SqlitePlayers& store) { was_free = store.add(player); });
    return was_free;
}

ScoreOutcome SqliteStore::set_score(const NewPlayer& player) {
    ScoreOutcome outcome = ScoreOutcome::refused;
    writer_.run([&](SqlitePlayers& store) { outcome = store.set_score(player); });
    return outcome;
}

std::vector<BoardLine> SqliteStore::best(int count) {
    return readers_.borrow()->best(count);
}

std::size_t SqliteStore::add_all(std::span<const NewPlayer> players) {
    std::size_t added = 0;
    // One job: the queue's transaction holds all of them.
    writer_.run([&](SqlitePlayers& store) {
        for (const NewPlayer& p : players) {
            added += store.add(p) ? 1 : 0;
        }
    });
    return added;
}

int SqliteStore::checkpointer_synchronous() const {
    return writer_.checkpointer()->synchronous();
}

std::uint64_t SqliteStore::log_syncs() const {
    return log_.syncs();
}

int SqliteStore::writer_synchronous() {
    int level = -1;
    writer_.run([&](SqlitePlayers& store) {
        Statement pragma = store.database().prepare("PRAGMA synchronous");
        Query q = pragma.use();
        if (q.step()) {
            level = static_cast<int>(q.column_int(0));
        }
    });
    return level;
}

} // namespace server
