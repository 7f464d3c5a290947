#include "server/reader_pool.h"

#include "server/player_schema.h"

namespace server {

ReaderPool::Lease ReaderPool::borrow() {
    {
        std::lock_guard lock(mutex_);
        if (!idle_.empty()) {
            std::unique_ptr<SqlitePlayers> store = std::move(idle_.back());
            idle_.pop_back();
            return Lease(*this, std::move(store));
        }
    }
    auto store =
        std::make_unique<SqlitePlayers>(open_players_database(path_, Database::Access::read_only));
    return Lease(*this, std::move(store));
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
