// The players table on PostgreSQL: the schema, the prepared statements, and the store's calls.

#include "server/store/postgres_store.h"

#include "server/store/postgres_score_batch.h"
#include "server/store/rekey.h"

#include <algorithm>
#include <array>

namespace server {
namespace {

// The same meaning as the SQLite table (player_schema.cpp). seq comes from a sequence, which
// writers in any number of processes draw from without waiting for each other; values left
// unused by a write that changed nothing only leave gaps.
constexpr const char* create_schema = R"sql(
SELECT pg_advisory_xact_lock(5171184021);
CREATE TABLE IF NOT EXISTS players_schema (version integer NOT NULL);
CREATE TABLE IF NOT EXISTS players (
    id            bigint  GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    name          text    NOT NULL,
    name_key      text    NOT NULL UNIQUE,
    player_number integer,
    score         integer NOT NULL,
    seq           bigint  NOT NULL
);
CREATE INDEX IF NOT EXISTS players_by_rank ON players (score DESC, seq ASC);
CREATE SEQUENCE IF NOT EXISTS players_seq;
INSERT INTO players_schema (version) SELECT 3 WHERE NOT EXISTS (SELECT 1 FROM players_schema);
)sql";

constexpr const char* find_sql =
    "SELECT name, player_number, score FROM players WHERE name_key = $1";

constexpr const char* add_sql = "INSERT INTO players (name, name_key, player_number, score, seq) "
                                "VALUES ($1, $2, $3::integer, $4::integer, nextval('players_seq')) "
                                "ON CONFLICT (name_key) DO NOTHING";

constexpr const char* best_sql =
    "SELECT name, score FROM players ORDER BY score DESC, seq ASC LIMIT $1::integer";

// Threads that write batches of scores, each on a pooled connection while it writes: while one
// batch commits, the next is gathered and sent.
constexpr int score_writers = 4;

// Bulk registration: this many rows per statement.
constexpr std::size_t add_many_rows = 500;

std::string add_many_sql() {
    std::string sql = "INSERT INTO players (name, name_key, player_number, score, seq) VALUES ";
    for (std::size_t row = 0; row < add_many_rows; ++row) {
        const std::size_t p = row * 4;
        sql += row == 0 ? "" : ", ";
        sql += "($" + std::to_string(p + 1) + ", $" + std::to_string(p + 2) + ", $" +
               std::to_string(p + 3) + "::integer, $" + std::to_string(p + 4) +
               "::integer, nextval('players_seq'))";
    }
    return sql + " ON CONFLICT (name_key) DO NOTHING";
}

void prepare_statements(PgConnection& conn) {
    conn.prepare("find", find_sql);
    conn.prepare("registered_names",
                 "SELECT name_key, name FROM players ORDER BY id LIMIT $1::bigint");
    conn.prepare("add", add_sql);
    conn.prepare(set_scores_name, set_scores_sql);
    conn.prepare("best", best_sql);
    conn.prepare("add_many", add_many_sql());
}

// Schema 3 folds white space and leaves blank-looking characters out of the keys (rekey.h). Runs
// in the schema's transaction, under its advisory lock, so one server migrates and the others
// wait and find version 3.
void migrate_v2_to_v3(PgConnection& conn, const std::string& url) {
    conn.prepare("rekey_read", "SELECT id, name, name_key FROM players ORDER BY id");
    conn.prepare("rekey_move", "UPDATE players SET name_key = $1 WHERE id = $2::bigint AND NOT "
                               "EXISTS (SELECT 1 FROM players WHERE name_key = $1) RETURNING id");
    const PgResult rows = conn.run("rekey_read", {});
    int moved = 0;
    int kept = 0;
    for (int r = 0; r < rows.rows(); ++r) {
        const std::string name = rows.text(r, 1);
        const std::string stored_key = rows.text(r, 2);
        const auto key = new_key_for(name, stored_key);
        if (!key) {
            continue;
        }
        const std::array<PgParam, 2> params{*key, rows.text(r, 0)};
        if (conn.run("rekey_move", params).rows() == 1) {
            ++moved;
        } else {
            report_kept_key(describe_postgres_url(url), name, stored_key);
            ++kept;
        }
    }
    conn.exec("UPDATE players_schema SET version = 3");
    report_rekeyed(describe_postgres_url(url), 2, 3, moved, kept);
}

int stored_version(PgConnection& conn) {
    const PgResult version = conn.run("schema_version", {});
    return version.rows() == 1 ? static_cast<int>(version.integer(0, 0)) : -1;
}

void create_or_check_schema(PgConnection& conn, const std::string& url) {
    conn.exec("BEGIN");
    try {
        conn.exec(create_schema);
        conn.prepare("schema_version", "SELECT version FROM players_schema");
        if (stored_version(conn) == 2) {
            migrate_v2_to_v3(conn, url);
        }
        const PgResult version = conn.run("schema_version", {});
        if (version.rows() != 1 || version.integer(0, 0) != postgres_schema_version) {
            throw std::runtime_error(describe_postgres_url(url) + " holds players schema version " +
                                     (version.rows() == 1 ? version.text(0, 0) : "?") +
                                     ", this server knows " +
                                     std::to_string(postgres_schema_version));
        }
        // Fails now, at start, rather than on the first player's write (a read-only server or
        // role, a table this role may not write).
        conn.exec("UPDATE players_schema SET version = version");
        conn.exec("COMMIT");
    } catch (...) {
        conn.exec("ROLLBACK");
        throw;
    }
}

void push_player(std::vector<PgParam>& params, const NewPlayer& p) {
    params.emplace_back(p.name);
    params.emplace_back(p.key);
    params.emplace_back(p.player_number ? PgParam(std::to_string(*p.player_number)) : PgParam());
    params.emplace_back(std::to_string(p.score));
}

std::vector<PgParam> player_params(const NewPlayer& p) {
    std::vector<PgParam> params;
    push_player(params, p);
    return params;
}

// Makes or checks the tables and readies one pooled connection; then the URL, for the listener
// of changes, which starts once the tables are there.
std::string ready_database(PostgresPool& pool, const std::string& url) {
    PgConnection first(url);
    create_or_check_schema(first, url);
    pool.borrow(); // one connection ready, and the statements known to prepare
    return url;
}

} // namespace

bool is_postgres_url(const std::string& db) {
    return db.starts_with("postgres://") || db.starts_with("postgresql://");
}

PostgresStore::PostgresStore(const std::string& url, int max_connections)
    : pool_(url, max_connections, prepare_statements), changes_(ready_database(pool_, url)),
      writer_(score_writers,
              [this](std::span<const NewPlayer* const> players) { return write_scores(players); }) {
}

std::optional<Player> PostgresStore::find(std::string_view key) {
    const std::array<PgParam, 1> params{std::string(key)};
    const PgResult r = pool_.borrow()->run("find", params);
    if (r.rows() == 0) {
        return std::nullopt;
    }
    Player player{r.text(0, 0), std::nullopt, static_cast<std::int32_t>(r.integer(0, 2))};
    if (!r.is_null(0, 1)) {
        player.player_number = static_cast<std::int32_t>(r.integer(0, 1));
    }
    return player;
}

std::vector<NameEntry> PostgresStore::registered_names(std::size_t limit) {
    const std::array<PgParam, 1> params{std::to_string(limit)};
    const PgResult r = pool_.borrow()->run("registered_names", params);
    std::vector<NameEntry> found;
    found.reserve(static_cast<std::size_t>(r.rows()));
    for (int row = 0; row < r.rows(); ++row) {
        found.push_back({r.text(row, 0), r.text(row, 1)});
    }
    return found;
}

bool PostgresStore::add(const NewPlayer& player) {
    const bool added = pool_.borrow()->run("add", player_params(player)).affected() == 1;
    if (added) {
        changes_.committed();
    }
    return added;
}

ScoreOutcome PostgresStore::set_score(const NewPlayer& player) {
    return writer_.set_score(player);
}

std::vector<ScoreOutcome> PostgresStore::write_scores(std::span<const NewPlayer* const> players) {
    auto outcomes = write_score_batch(*pool_.borrow(), players);
    if (std::ranges::any_of(outcomes, [](ScoreOutcome o) { return o != ScoreOutcome::refused; })) {
        changes_.committed();
    }
    return outcomes;
}

std::vector<BoardLine> PostgresStore::best(int count) {
    const std::array<PgParam, 1> params{std::to_string(count)};
    const PgResult r = pool_.borrow()->run("best", params);
    std::vector<BoardLine> lines;
    lines.reserve(static_cast<std::size_t>(r.rows()));
    for (int row = 0; row < r.rows(); ++row) {
        lines.push_back({r.text(row, 0), static_cast<std::int32_t>(r.integer(row, 1))});
    }
    return lines;
}

std::size_t PostgresStore::add_all(std::span<const NewPlayer> players) {
    auto conn = pool_.borrow();
    std::size_t added = 0;
    conn->exec("BEGIN");
    try {
        std::size_t i = 0;
        for (; i + add_many_rows <= players.size(); i += add_many_rows) {
            std::vector<PgParam> params;
            params.reserve(add_many_rows * 4);
            for (const NewPlayer& p : players.subspan(i, add_many_rows)) {
                push_player(params, p);
            }
            added += static_cast<std::size_t>(conn->run("add_many", params).affected());
        }
        for (; i < players.size(); ++i) {
            added +=
                static_cast<std::size_t>(conn->run("add", player_params(players[i])).affected());
        }
        conn->exec("COMMIT");
        changes_.committed();
    } catch (...) {
        // A connection left inside a transaction is not reused (PgConnection::healthy).
        try {
            conn->exec("ROLLBACK");
        } catch (...) {
        }
        throw;
    }
    return added;
}

} // namespace server
