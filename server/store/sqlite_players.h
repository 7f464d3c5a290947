#pragma once

// The players table's operations as prepared statements on one SQLite connection. Not
// thread-safe: one thread uses it at a time (the writer thread, or a request thread holding a
// reader from the pool).

#include "server/store/player_store.h"
#include "server/store/sqlite_db.h"

namespace server {

class SqlitePlayers {
public:
    explicit SqlitePlayers(Database db);

    std::optional<Player> find(std::string_view key);
    std::vector<NameEntry> registered_names(std::size_t limit);

    // Registers the name unless its key is taken: one INSERT that does nothing on a taken key.
    bool add(const NewPlayer& player);

    // As PlayerStore::set_score. Run inside a transaction (the commit queue's), so the insert that
    // follows a missed update sees the table the update saw.
    ScoreOutcome set_score(const NewPlayer& player);

    std::vector<BoardLine> best(int count);

    Database& database() { return db_; }

private:
    // Draws the next value of the order of arrival. Values left unused by a write that changed
    // nothing only leave gaps.
    std::int64_t next_seq();
    bool insert(const NewPlayer& player, std::int64_t seq);

    Database db_;
    Statement find_;
    Statement bump_seq_;
    Statement read_seq_;
    Statement insert_;
    Statement update_score_;
    Statement best_;
};

} // namespace server
