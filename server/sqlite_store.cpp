// The SQLite store: reads on pooled connections, writes through the one writer.

#include "server/sqlite_store.h"

#include "server/player_schema.h"

namespace server {

SqliteStore::SqliteStore(const std::string& path)
    : readers_(path),
      writer_(SqlitePlayers(open_players_database(path, Database::Access::read_write)),
              // Counted before any write of the commit is acknowledged.
              [this] { commits_.fetch_add(1); }) {}

SqliteStore::~SqliteStore() {
    readers_.close_idle();
}

std::optional<Player> SqliteStore::find(std::string_view key) {
    return readers_.borrow()->find(key);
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

} // namespace server
