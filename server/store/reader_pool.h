#pragma once

// Read-only SQLite connections for request threads. In WAL mode readers never wait for the writer,
// so each request thread borrows its own connection instead of queueing on one.

#include "server/store/sqlite_players.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace server {

class ReaderPool {
public:
    explicit ReaderPool(std::string path) : path_(std::move(path)) {}

    // A borrowed store; it goes back to the pool when the lease ends.
    class Lease {
    public:
        Lease(ReaderPool& pool, std::unique_ptr<SqlitePlayers> store)
            : pool_(pool), store_(std::move(store)) {}
        ~Lease() { pool_.give_back(std::move(store_)); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;

        SqlitePlayers& operator*() { return *store_; }
        SqlitePlayers* operator->() { return store_.get(); }

    private:
        ReaderPool& pool_;
        std::unique_ptr<SqlitePlayers> store_;
    };

    // An idle connection, or a new one when all are in use.
    Lease borrow();

    // Closes the idle connections. Called once no lease is out, so that the writer closes last:
    // the last connection to close folds the log back into the database file and removes it.
    void close_idle();

private:
    void give_back(std::unique_ptr<SqlitePlayers> store);

    const std::string path_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<SqlitePlayers>> idle_;
};

} // namespace server
