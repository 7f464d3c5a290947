#pragma once

// The players table in SQLite, the connection settings every connection to it uses, and the
// steps that bring an older file up to this server's schema version.

#include "server/store/sqlite_db.h"

#include <string>

namespace server {

inline constexpr int players_schema_version = 3;

// Opens the file in WAL mode with full sync. A read-write connection first checks that the file
// and its folder can be written (see check_database_file), creates the table if the file has
// none, migrates an older version and makes one probe write. Throws SqliteError, or
// std::runtime_error for a file that cannot be written or holds an unknown schema version.
// `vfs`: SQLite's file system of that name instead of the default.
Database open_players_database(const std::string& path, Database::Access access,
                               const char* vfs = nullptr);

// Version 1 keyed names by case folding alone, which kept the Turkish i's apart, and required a
// player number. Version 2 recomputes every key with name_key, keeps the first registration of
// each new key (the lowest id) and lists the others on stderr; player numbers become optional.
// Runs inside the caller's transaction.
void migrate_players_v1_to_v2(Database& db, const std::string& path);

// Version 3 folds white space and leaves blank-looking characters out of the key (rekey.h):
// each changed key is moved unless it is taken, and the rows that keep their old key are listed
// on stderr. Runs inside the caller's transaction.
void migrate_players_v2_to_v3(Database& db, const std::string& path);

} // namespace server
