#include "server/store/reader_pool.h"

#include "server/store/player_schema.h"

namespace server {
namespace {

std::unique_ptr<SqlitePlayers> open_reader(const std::string& path) {
    Database db = open_players_database(path, Database::Access::read_only);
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
