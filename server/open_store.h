#pragma once

// Picks the store for a database name: a PostgreSQL URL ("postgres://user@host:port/db") or a
// SQLite file path.

#include "server/options.h"
#include "server/player_store.h"

#include <memory>

namespace server {

// Throws with the reason (naming the file or server) when the store cannot be opened or written.
std::unique_ptr<PlayerStore> open_store(const Options& options);

} // namespace server
