// The players table on SQLite, statement by statement.

#include "server/store/sqlite_players.h"

#include <utility>

namespace server {
namespace {

constexpr std::string_view find_sql =
    "SELECT name, player_number, score FROM players WHERE name_key = ?1";

// Two statements rather than one with RETURNING, which allocates scratch space on every run and
// measured several times slower.
constexpr std::string_view bump_seq_sql = "UPDATE score_sequence SET last = last + 1";
constexpr std::string_view read_seq_sql = "SELECT last FROM score_sequence";

constexpr std::string_view insert_sql =
    "INSERT INTO players (name, name_key, player_number, score, seq) VALUES (?1, ?2, ?3, ?4, ?5) "
    "ON CONFLICT (name_key) DO NOTHING";

// An unchanged score keeps its place in the order of arrival. IS: a name registered without a
// player number matches a write without one.
constexpr std::string_view update_score_sql =
    "UPDATE players SET score = ?3, seq = CASE WHEN score = ?3 THEN seq ELSE ?4 END "
    "WHERE name_key = ?1 AND player_number IS ?2";

constexpr std::string_view best_sql =
    "SELECT name, score FROM players ORDER BY score DESC, seq ASC LIMIT ?1";

} // namespace

SqlitePlayers::SqlitePlayers(Database db)
    : db_(std::move(db)), find_(db_.prepare(find_sql)), bump_seq_(db_.prepare(bump_seq_sql)),
      read_seq_(db_.prepare(read_seq_sql)), insert_(db_.prepare(insert_sql)),
      update_score_(db_.prepare(update_score_sql)), best_(db_.prepare(best_sql)) {}

std::optional<Player> SqlitePlayers::find(std::string_view key) {
    Query q = find_.use();
    q.bind(1, key);
    if (!q.step()) {
        return std::nullopt;
    }
    Player found{q.column_text(0), std::nullopt, static_cast<std::int32_t>(q.column_int(2))};
    if (const auto number = q.column_optional_int(1)) {
        found.player_number = static_cast<std::int32_t>(*number);
    }
    return found;
}

std::vector<NameEntry> SqlitePlayers::registered_names(std::size_t limit) {
    // Prepared here, not kept: it runs once, at start.
    Statement names = db_.prepare("SELECT name_key, name FROM players ORDER BY id LIMIT ?1");
    Query q = names.use();
    q.bind(1, static_cast<std::int64_t>(limit));
    std::vector<NameEntry> found;
    while (q.step()) {
        found.push_back({q.column_text(0), q.column_text(1)});
    }
    return found;
}

bool SqlitePlayers::add(const NewPlayer& player) {
    return insert(player, next_seq());
}

ScoreOutcome SqlitePlayers::set_score(const NewPlayer& player) {
    const std::int64_t seq = next_seq();
    {
        Query q = update_score_.use();
        q.bind(1, player.key).bind(3, player.score).bind(4, seq);
        q.bind(2, std::optional<std::int64_t>(player.player_number));
        q.run();
    }
    if (db_.changes() == 1) {
        return ScoreOutcome::updated;
    }
    return insert(player, seq) ? ScoreOutcome::registered : ScoreOutcome::refused;
}

std::int64_t SqlitePlayers::next_seq() {
    bump_seq_.use().run();
    Query q = read_seq_.use();
    if (!q.step()) {
        throw SqliteError(0, "score_sequence has no row");
    }
    return q.column_int(0);
}

bool SqlitePlayers::insert(const NewPlayer& player, std::int64_t seq) {
    Query q = insert_.use();
    q.bind(1, player.name).bind(2, player.key).bind(4, player.score).bind(5, seq);
    q.bind(3, std::optional<std::int64_t>(player.player_number));
    q.run();
    return db_.changes() == 1;
}

std::vector<BoardLine> SqlitePlayers::best(int count) {
    std::vector<BoardLine> lines;
    Query q = best_.use();
    q.bind(1, count);
    while (q.step()) {
        lines.push_back({q.column_text(0), static_cast<std::int32_t>(q.column_int(1))});
    }
    return lines;
}

} // namespace server
