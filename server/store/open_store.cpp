// The database name decides the store.

#include "server/store/open_store.h"

#include "server/store/postgres_connection.h"
#include "server/store/postgres_store.h"
#include "server/store/sqlite_store.h"

#include <algorithm>

namespace server {
namespace {

// Every request thread may hold a connection; past this many, requests queue for one rather
// than load the database server with idle connections.
constexpr int max_postgres_connections = 32;

} // namespace

std::unique_ptr<PlayerStore> open_store(const Options& options) {
    if (is_postgres_url(options.db_path)) {
        return std::make_unique<PostgresStore>(
            options.db_path, std::clamp(options.threads, 1, max_postgres_connections));
    }
    return std::make_unique<SqliteStore>(options.db_path);
}

std::string describe_database(const std::string& db) {
    return is_postgres_url(db) ? "PostgreSQL at " + describe_postgres_url(db) : db;
}

} // namespace server
