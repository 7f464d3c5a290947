#include "server/player_schema.h"

#include <stdexcept>

namespace server {
namespace {

constexpr int schema_version = 1;

// players.name           the name as first registered, letters as typed
// players.name_key       case-folded NFC form of the name: the unit of uniqueness
// players.player_number  the "kid" that registered the name; only it may change the score
// players.seq            when the score was reached, so equal scores rank by who got there first
// score_sequence.last    the last seq handed out. A counter row rather than max(seq) over an
//                        index: an index on seq would add two random page writes to every update.
constexpr const char* create_schema = R"sql(
CREATE TABLE players (
    id            INTEGER PRIMARY KEY,
    name          TEXT    NOT NULL,
    name_key      TEXT    NOT NULL UNIQUE,
    player_number INTEGER NOT NULL,
    score         INTEGER NOT NULL,
    seq           INTEGER NOT NULL
) STRICT;
CREATE INDEX players_by_rank ON players (score DESC, seq ASC);
CREATE TABLE score_sequence (last INTEGER NOT NULL) STRICT;
INSERT INTO score_sequence (last) VALUES (0);
PRAGMA user_version = 1;
)sql";

int read_version(Database& db) {
    Statement stmt = db.prepare("PRAGMA user_version");
    Query q = stmt.use();
    return q.step() ? static_cast<int>(q.column_int(0)) : 0;
}

void create_or_check_schema(Database& db, const std::string& path) {
    db.exec("BEGIN IMMEDIATE");
    try {
        const int version = read_version(db);
        if (version == 0) {
            db.exec(create_schema);
        } else if (version != schema_version) {
            throw std::runtime_error(path + " holds players schema version " +
                                     std::to_string(version) + ", this server knows " +
                                     std::to_string(schema_version));
        }
        db.exec("COMMIT");
    } catch (...) {
        db.exec("ROLLBACK");
        throw;
    }
}

} // namespace

Database open_players_database(const std::string& path, Database::Access access) {
    Database db(path, access);
    // Writers wait for each other rather than fail; in practice only one writer exists.
    db.exec("PRAGMA busy_timeout = 5000");
    if (access == Database::Access::read_write) {
        // WAL lets readers run beside the writer. FULL syncs the log at every commit, so an
        // acknowledged write survives even a power cut; the commit queue batches writes to pay
        // for that sync once per batch.
        db.exec("PRAGMA journal_mode = WAL");
        db.exec("PRAGMA synchronous = FULL");
        create_or_check_schema(db, path);
    } else if (read_version(db) != schema_version) {
        throw std::runtime_error(path + " holds no players table of this server's version");
    }
    return db;
}

} // namespace server
