/*
 * Reads and writes the players table through statements prepared once and reused. set_score tries
 * an update first and falls back on add, and add_all runs add for many players inside one
 * transaction. Both add and set_score learn their result from the connection's change count, so no
 * other write may run on that connection between the statement and the count.
 */
#include "server/player_store.h"

#include <utility>

namespace server {
namespace {

// Both writes draw the next value of the sequence that orders equal scores; seq is UNIQUE, so
// max(seq) is one index lookup.
constexpr std::string_view find_sql =
    "SELECT name, player_number, score FROM players WHERE name_key = ?1";

// For an empty table coalesce turns the missing maximum into 0, so the first seq is 1; after 7
// comes 8.
constexpr std::string_view insert_sql =
    "INSERT INTO players (name, name_key, player_number, score, seq) "
    "VALUES (?1, ?2, ?3, ?4, (SELECT coalesce(max(seq), 0) + 1 FROM players)) "
    "ON CONFLICT (name_key) DO NOTHING";

// An unchanged score keeps its place in the order of arrival.
constexpr std::string_view update_score_sql =
    "UPDATE players SET score = ?3, seq = CASE WHEN score = ?3 THEN seq "
    "ELSE (SELECT coalesce(max(seq), 0) + 1 FROM players) END "
    "WHERE name_key = ?1 AND player_number = ?2";

constexpr std::string_view best_sql =
    "SELECT name, score FROM players ORDER BY score DESC, seq ASC LIMIT ?1";

} // namespace

// Statements are prepared on the member db_, because the parameter has already been moved from.
PlayerStore::PlayerStore(Database db)
    : db_(std::move(db)), find_(db_.prepare(find_sql)), insert_(db_.prepare(insert_sql)),
      update_score_(db_.prepare(update_score_sql)), best_(db_.prepare(best_sql)) {}

std::optional<Player> PlayerStore::find(std::string_view key) {
    Query q = find_.use();
    q.bind(1, key);
    if (!q.step()) {
        return std::nullopt;
    }
    return Player{q.column_text(0), static_cast<std::int32_t>(q.column_int(1)),
                  static_cast<std::int32_t>(q.column_int(2))};
}

bool PlayerStore::add(const NewPlayer& player) {
    Query q = insert_.use();
    q.bind(1, player.name).bind(2, player.key).bind(3, player.player_number).bind(4, player.score);
    q.run();
    // A taken key makes the insert do nothing, which leaves the count at 0.
    return db_.changes() == 1;
}

ScoreOutcome PlayerStore::set_score(const NewPlayer& player) {
    {
        Query q = update_score_.use();
        q.bind(1, player.key).bind(2, player.player_number).bind(3, player.score);
        q.run();
    }
    // SQLite counts a matched row even when its values stay the same, so an unchanged score is
    // also reported as updated.
    if (db_.changes() == 1) {
        return ScoreOutcome::updated;
    }
    return add(player) ? ScoreOutcome::registered : ScoreOutcome::refused;
}

std::vector<BoardLine> PlayerStore::best(int count) {
    std::vector<BoardLine> lines;
    Query q = best_.use();
    q.bind(1, count);
    while (q.step()) {
        lines.push_back({q.column_text(0), static_cast<std::int32_t>(q.column_int(1))});
    }
    return lines;
}

std::size_t PlayerStore::add_all(std::span<const NewPlayer> players) {
    std::size_t added = 0;
    // Takes the write lock at once rather than at the first insert. If two of three new players
    // share a key, the second of them adds 0 and the result is 2.
    db_.exec("BEGIN IMMEDIATE");
    try {
        for (const NewPlayer& p : players) {
            added += add(p) ? 1 : 0;
        }
        db_.exec("COMMIT");
    } catch (...) {
        // A failed insert or commit undoes the whole batch.
        db_.exec("ROLLBACK");
        throw;
    }
    return added;
}

} // namespace server
