#pragma once

// The operations on the players table, as prepared statements on one connection. Not thread-safe:
// one thread uses a store at a time.

#include "server/sqlite_db.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace server {

struct Player {
    std::string name;
    std::int32_t player_number = 0;
    std::int32_t score = 0;
};

struct NewPlayer {
    std::string name;
    std::string key; // name_key(name)
    std::int32_t player_number = 0;
    std::int32_t score = 0;
};

struct BoardLine {
    std::string name;
    std::int32_t score = 0;

    bool operator==(const BoardLine&) const = default;
};

enum class ScoreOutcome { updated, registered, refused };

class PlayerStore {
public:
    explicit PlayerStore(Database db);

    std::optional<Player> find(std::string_view key);

    // Registers the name unless its key is taken: one INSERT that does nothing on a taken key, so
    // two writers cannot both win. False when taken.
    bool add(const NewPlayer& player);

    // Sets the score when the name belongs to this player number, registers a free name, and
    // refuses a name of another player number. Run inside a transaction (the commit queue's), so
    // the insert that follows a missed update sees the table the update saw.
    ScoreOutcome set_score(const NewPlayer& player);

    // The best `count` scores, highest first; equal scores by who reached them first.
    std::vector<BoardLine> best(int count);

    // Registers many players in one transaction; returns how many names were free.
    std::size_t add_all(std::span<const NewPlayer> players);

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
