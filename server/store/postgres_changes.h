#pragma once

// What keeps a PostgreSQL server's board in memory honest while other servers write the same
// players: every server counts its own commits, tells the others of them through NOTIFY on a
// connection of its own (one notification for however many commits came while the last one was
// on its way), and LISTENs for theirs, counting each. A board read after count n is good until
// the count moves, which is a round trip after another server's commit. While the listening
// connection is down nothing is known of the others, and the count is empty: every board is read
// afresh until it is back.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace server {

class PgConnection;

class PostgresChanges {
public:
    // Starts listening and waits until it does, so that a server serves no board it could not
    // keep fresh; throws PostgresError when it cannot.
    explicit PostgresChanges(std::string url);
    ~PostgresChanges();
    PostgresChanges(const PostgresChanges&) = delete;
    PostgresChanges& operator=(const PostgresChanges&) = delete;

    // After a write of this server committed, before it is acknowledged.
    void committed();
    // The changes known so far; empty while the others cannot be heard.
    std::optional<std::uint64_t> count() const;

private:
    std::unique_ptr<PgConnection> listening_connection();
    void listen(std::unique_ptr<PgConnection> conn);
    // Counts the others' notifications until the connection fails (throws) or stopping.
    void hear(PgConnection& conn);
    void notify();
    // Waits up to `ms` or until stopping; true when stopping.
    bool pause(int ms);

    const std::string url_;
    const std::string token_; // tells this server's notifications from the others'
    std::string schema_;      // whose players: the connections' schema
    std::atomic<std::uint64_t> count_ = 0;
    std::atomic<bool> listening_ = false;
    std::atomic<bool> stopping_ = false;
    int wake_fd_ = -1; // an eventfd that ends the listener's wait at once
    std::mutex mutex_;
    std::condition_variable changed_;
    bool pending_ = false; // a commit the others have not been told of
    std::thread listener_;
    std::thread notifier_;
};

} // namespace server
