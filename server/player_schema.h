#pragma once

// The players table and the connection settings every connection to it uses.

#include "server/sqlite_db.h"

#include <string>

namespace server {

// Opens the file in WAL mode with full sync, and, for a read-write connection, creates the table
// and its indexes if the file has none. Throws SqliteError, or std::runtime_error for a file that
// holds another schema version.
Database open_players_database(const std::string& path, Database::Access access);

} // namespace server
