#pragma once

// The one writer. Request threads hand it jobs and wait; it runs all waiting jobs in one
// transaction and acknowledges them after the commit. A synced commit costs about as much as a
// few hundred small writes, so batching is what lets durable writes keep up with many players.

#include "server/store/sqlite_players.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

namespace server {

class CommitQueue {
public:
    using Job = std::function<void(SqlitePlayers&)>;

    // after_commit runs on the writer thread after each commit and before any job of it is
    // acknowledged, so whoever sees an acknowledgement also sees what follows from it.
    CommitQueue(SqlitePlayers writer, std::function<void()> after_commit);
    // Finishes the jobs already queued, then stops the writer.
    ~CommitQueue();
    CommitQueue(const CommitQueue&) = delete;
    CommitQueue& operator=(const CommitQueue&) = delete;

    // Runs the job in a transaction and returns once it is committed. Rethrows what the job
    // threw (its changes are rolled back, the batch's others are kept) or the commit's failure.
    void run(Job job);

private:
    struct Pending {
        Job job;
        std::promise<void> done;
    };

    void write_loop();
    void write_batch(std::deque<Pending>& batch);

    // The transaction's own statements, prepared once: parsing them for every job cost about as
    // much as the job's update.
    struct Transaction {
        explicit Transaction(Database& db);
        Statement begin, commit, rollback, savepoint, release, rollback_to;
    };

    SqlitePlayers writer_;
    Transaction transaction_;
    std::function<void()> after_commit_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Pending> queue_;
    bool stopping_ = false;
    std::thread thread_; // last: starts once the rest is ready
};

} // namespace server
