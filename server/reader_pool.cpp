#include "server/reader_pool.h"

#include "server/player_schema.h"

namespace server {
namespace {

// Readers map the database file rather than copy its pages into a cache of their own: one copy
// in the system's page cache serves every reader, and a lookup reads no system call. Pages still
// in the log are read from it as before.
constexpr const char* reader_map = "PRAGMA mmap_size = 1073741824";

std::unique_ptr<SqlitePlayers> open_reader(const std::string& path) {
    Database db = open_players_database(path, Database::Access::read_only);
    db.exec(reader_map);
    return std::make_unique<SqlitePlayers>(std::move(db));
}

} // namespace

ReaderPool::Lease ReaderPool::borrow() {
    {
        std::lock_guard lock(mutex_);
        if (!idle_.empty()) {
            std::unique_ptr<SqlitePlayers> store = std::move(idle_.back());
            idle_.pop_back();
            return Lease(*this, std::move(store));
        }
    }
    // Opened after the lock is released, so other threads can borrow and return meanwhile.
    return Lease(*this, open_reader(path_));
}

void ReaderPool::give_back(std::unique_ptr<SqlitePlayers> store) {
    std::lock_guard lock(mutex_);
    idle_.push_back(std::move(store));
}

void ReaderPool::close_idle() {
    std::lock_guard lock(mutex_);
    idle_.clear();
}

} // namespace server
