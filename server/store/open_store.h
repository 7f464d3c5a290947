#pragma once

// Picks the store for a database name: a PostgreSQL URL ("postgres://user@host:port/db") or a
// SQLite file path.

#include "server/options.h"
#include "server/store/player_store.h"

#include <memory>
#include <string>

namespace server {

// Throws with the reason (naming the file or server) when the store cannot be opened or written.
std::unique_ptr<PlayerStore> open_store(const Options& options);

// The database for a log line: the file path, or a URL's "host:port/database" (never its
// password).
std::string describe_database(const std::string& db);

} // namespace server
