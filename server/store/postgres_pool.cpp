// Lending connections to request threads.

#include "server/store/postgres_pool.h"

namespace server {

PostgresPool::PostgresPool(std::string url, int max_connections,
                           std::function<void(PgConnection&)> setup)
    : url_(std::move(url)), max_connections_(max_connections), setup_(std::move(setup)) {}

PostgresPool::Lease PostgresPool::borrow() {
    {
        std::unique_lock lock(mutex_);
        returned_.wait(lock, [this] { return !idle_.empty() || open_ < max_connections_; });
        if (!idle_.empty()) {
            std::unique_ptr<PgConnection> conn = std::move(idle_.back());
            idle_.pop_back();
            return Lease(*this, std::move(conn));
        }
        ++open_; // counted now, so that waiting threads see the slot taken
    }
    try {
        auto conn = std::make_unique<PgConnection>(url_);
        setup_(*conn);
        return Lease(*this, std::move(conn));
    } catch (...) {
        give_back(nullptr);
        throw;
    }
}

void PostgresPool::give_back(std::unique_ptr<PgConnection> conn) {
    {
        std::lock_guard lock(mutex_);
        if (conn && conn->healthy()) {
            idle_.push_back(std::move(conn));
        } else {
            --open_;
        }
    }
    returned_.notify_one();
}

} // namespace server
