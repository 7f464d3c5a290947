// Creating, checking and migrating the players table of a SQLite file.

#include "server/store/player_schema.h"

#include "server/rules/name_key.h"
#include "server/store/rekey.h"
#include "server/store/sqlite_file_check.h"

#include <iostream>
#include <stdexcept>
#include <vector>

namespace server {
namespace {

// players.name           the name as first registered, letters as typed
// players.name_key       name_key(name): the unit of uniqueness
// players.player_number  the "kid" that registered the name, NULL when it came without one; only
//                        that player number (or, for NULL, a write without one) sets the score
// players.seq            when the score was reached, so equal scores rank by who got there first
// score_sequence.last    the last seq handed out. A counter row rather than max(seq) over an
//                        index: an index on seq would add two random page writes to every update.
constexpr const char* create_players_v2 = R"sql(
CREATE TABLE players (
    id            INTEGER PRIMARY KEY,
    name          TEXT    NOT NULL,
    name_key      TEXT    NOT NULL UNIQUE,
    player_number INTEGER,
    score         INTEGER NOT NULL,
    seq           INTEGER NOT NULL
) STRICT;
)sql";

constexpr const char* create_rest_v2 = R"sql(
CREATE INDEX players_by_rank ON players (score DESC, seq ASC);
CREATE TABLE score_sequence (last INTEGER NOT NULL) STRICT;
INSERT INTO score_sequence (last) VALUES (0);
PRAGMA user_version = 3;
)sql";

int read_version(Database& db) {
    Statement stmt = db.prepare("PRAGMA user_version");
    Query q = stmt.use();
    return q.step() ? static_cast<int>(q.column_int(0)) : 0;
}

// Fails now, at start, rather than on the first player's write: BEGIN IMMEDIATE takes the write
// lock and the commit after this syncs the log.
void probe_write(Database& db) {
    db.exec("UPDATE score_sequence SET last = last");
}

void create_or_check_schema(Database& db, const std::string& path) {
    db.exec("BEGIN IMMEDIATE");
    try {
        const int version = read_version(db);
        if (version == 0) {
            db.exec(create_players_v2);
            db.exec(create_rest_v2);
        } else if (version == 1) {
            migrate_players_v1_to_v2(db, path);
            migrate_players_v2_to_v3(db, path);
        } else if (version == 2) {
            migrate_players_v2_to_v3(db, path);
        } else if (version != players_schema_version) {
            throw std::runtime_error(path + " holds players schema version " +
                                     std::to_string(version) + ", this server knows " +
                                     std::to_string(players_schema_version));
        }
        probe_write(db);
        db.exec("COMMIT");
    } catch (...) {
        db.exec("ROLLBACK");
        throw;
    }
}

} // namespace

void migrate_players_v1_to_v2(Database& db, const std::string& path) {
    db.exec("ALTER TABLE players RENAME TO players_v1");
    db.exec("DROP INDEX players_by_rank");
    db.exec(create_players_v2);
    db.exec("CREATE INDEX players_by_rank ON players (score DESC, seq ASC)");
    Statement read =
        db.prepare("SELECT id, name, player_number, score, seq FROM players_v1 ORDER BY id");
    Statement insert =
        db.prepare("INSERT INTO players (id, name, name_key, player_number, score, seq) "
                   "VALUES (?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT (name_key) DO NOTHING");
    Statement owner = db.prepare("SELECT name FROM players WHERE name_key = ?1");
    int dropped = 0;
    for (Query row = read.use(); row.step();) {
        const std::string name = row.column_text(1);
        const std::string key = name_key(name);
        {
            Query q = insert.use();
            q.bind(1, row.column_int(0)).bind(2, name).bind(3, key).bind(4, row.column_int(2));
            q.bind(5, row.column_int(3)).bind(6, row.column_int(4));
            q.run();
        }
        if (db.changes() == 1) {
            continue;
        }
        Query kept = owner.use();
        kept.bind(1, key);
        kept.step();
        std::cerr << "voxelhammer-server: " << path << ": dropped player \"" << name << "\" (kid "
                  << row.column_int(2) << ", score " << row.column_int(3)
                  << "): the same name as \"" << kept.column_text(0) << "\", registered first\n";
        ++dropped;
    }
    db.exec("DROP TABLE players_v1");
    db.exec("PRAGMA user_version = 2");
    std::cerr << "voxelhammer-server: " << path << ": players schema 1 -> 2, " << dropped
              << " player(s) dropped\n";
}

void migrate_players_v2_to_v3(Database& db, const std::string& path) {
    struct Move {
        std::int64_t id;
        std::string name;
        std::string stored_key;
        std::string key;
    };
    // Read whole before any row changes: the scan must not see the table move under it.
    std::vector<Move> moves;
    Statement read = db.prepare("SELECT id, name, name_key FROM players ORDER BY id");
    for (Query row = read.use(); row.step();) {
        std::string name = row.column_text(1);
        std::string stored_key = row.column_text(2);
        if (auto key = new_key_for(name, stored_key)) {
            moves.push_back({row.column_int(0), std::move(name), std::move(stored_key), *key});
        }
    }
    Statement move = db.prepare("UPDATE OR IGNORE players SET name_key = ?1 WHERE id = ?2");
    int kept = 0;
    for (const Move& m : moves) {
        {
            Query q = move.use();
            q.bind(1, m.key).bind(2, m.id);
            q.run();
        }
        if (db.changes() != 1) {
            report_kept_key(path, m.name, m.stored_key);
            ++kept;
        }
    }
    db.exec("PRAGMA user_version = 3");
    report_rekeyed(path, 2, 3, static_cast<int>(moves.size()) - kept, kept);
}

Database open_players_database(const std::string& path, Database::Access access, const char* vfs) {
    if (access == Database::Access::read_write) {
        check_database_file(path);
    }
    Database db(path, access, vfs);
    if (access == Database::Access::read_write && db.read_only()) {
        throw std::runtime_error("cannot open database " + path + ": the file is read-only");
    }
    // Writers wait for each other rather than fail; in practice only one writer exists.
    db.exec("PRAGMA busy_timeout = 5000");
    if (access == Database::Access::read_write) {
        // WAL lets readers run beside the writer. FULL syncs the log at every commit, so an
        // acknowledged write survives even a power cut; the commit queue batches writes to pay
        // for that sync once per batch.
        db.exec("PRAGMA journal_mode = WAL");
        db.exec("PRAGMA synchronous = FULL");
        create_or_check_schema(db, path);
    } else if (read_version(db) != players_schema_version) {
        throw std::runtime_error(path + " holds no players table of this server's version");
    }
    return db;
}

} // namespace server
