#pragma once

// Connections to one PostgreSQL database, shared by the request threads. A connection is made when
// every open one is busy, up to a limit; beyond it a request waits for one to come back. A
// connection that lost its server is closed rather than given to the next request.

#include "server/store/postgres_connection.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace server {

class PostgresPool {
public:
    // `setup` runs on each new connection (preparing the statements) before it is lent.
    PostgresPool(std::string url, int max_connections, std::function<void(PgConnection&)> setup);

    class Lease {
    public:
        Lease(PostgresPool& pool, std::unique_ptr<PgConnection> conn)
            : pool_(pool), conn_(std::move(conn)) {}
        ~Lease() { pool_.give_back(std::move(conn_)); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;

        PgConnection& operator*() { return *conn_; }
        PgConnection* operator->() { return conn_.get(); }

    private:
        PostgresPool& pool_;
        std::unique_ptr<PgConnection> conn_;
    };

    // Throws PostgresError when a new connection cannot be made.
    Lease borrow();

private:
    void give_back(std::unique_ptr<PgConnection> conn);

    const std::string url_;
    const int max_connections_;
    const std::function<void(PgConnection&)> setup_;
    std::mutex mutex_;
    std::condition_variable returned_;
    std::vector<std::unique_ptr<PgConnection>> idle_;
    int open_ = 0; // idle and lent
};

} // namespace server
