#pragma once

// The one writer. Request threads hand it jobs and wait; it runs all waiting jobs in one
// transaction and acknowledges them after the commit. A synced commit costs about as much as a
// few hundred small writes, so batching is what lets durable writes keep up with many players.
// Given a LogSync, the log's sync leaves the commit: a thread of its own syncs each committed
// batch (one sync for however many committed meanwhile) while the writer goes on with the next
// batch, and a third thread acknowledges each synced batch while the syncer begins the next
// sync (waking a batch's request threads took a fifth of the syncer's time). Given a
// LogCheckpointer, the log is copied back into the file beside the writer too, instead of by SQLite
// inside the commit that fills it.

#include "server/store/log_checkpointer.h"
#include "server/store/log_sync.h"
#include "server/store/sqlite_players.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace server {

class CommitQueue {
public:
    using Job = std::function<void(SqlitePlayers&)>;

    // after_commit runs after each commit is durable and before any job of it is acknowledged,
    // so whoever sees an acknowledgement also sees what follows from it. `log`: the writer's
    // connection was opened through it; it outlives the queue.
    CommitQueue(SqlitePlayers writer, std::function<void()> after_commit, LogSync* log = nullptr,
                std::unique_ptr<LogCheckpointer> checkpoints = nullptr);
    // Finishes the jobs already queued, then stops the writer.
    ~CommitQueue();
    CommitQueue(const CommitQueue&) = delete;
    CommitQueue& operator=(const CommitQueue&) = delete;

    // Runs the job in a transaction and returns once it is committed. Rethrows what the job
    // threw (its changes are rolled back, the batch's others are kept) or the commit's failure.
    void run(Job job);

    // The checkpointer it was given, if any.
    const LogCheckpointer* checkpointer() const { return checkpoints_.get(); }

private:
    struct Pending {
        Job job;
        std::promise<void> done;
    };

    // A batch committed, waiting for its log sync.
    struct Committed {
        std::deque<Pending> jobs;
        std::vector<std::exception_ptr> failures;
        bool sync = false; // the commit wrote to the log
    };

    void write_loop();
    void write_batch(std::deque<Pending>& batch);
    void sync_loop();
    void acknowledge_loop();
    void acknowledge(Committed& batch, const std::exception_ptr& sync_failure);
    // After a commit: starts the checkpointer when the log is long, or copies what its passes
    // left when they are done.
    void checkpoint_when_due();

    // The transaction's own statements, prepared once: parsing them for every job cost about as
    // much as the job's update.
    struct Transaction {
        explicit Transaction(Database& db);
        Statement begin, commit, rollback, savepoint, release, rollback_to;
    };

    SqlitePlayers writer_;
    Transaction transaction_;
    std::function<void()> after_commit_;
    LogSync* const log_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Pending> queue_;
    bool stopping_ = false;
    std::mutex sync_mutex_;
    std::condition_variable sync_wake_;
    std::deque<Committed> unsynced_;
    bool writer_done_ = false;
    // Batches synced (or whose sync failed), waiting to be acknowledged.
    struct Synced {
        std::deque<Committed> batches;
        std::exception_ptr failure;
    };
    std::mutex ack_mutex_;
    std::condition_variable ack_wake_;
    std::deque<Synced> synced_;
    bool syncer_done_ = false;
    std::thread acknowledger_;                     // with a log only
    std::unique_ptr<LogCheckpointer> checkpoints_; // closes before the writer's connection
    std::thread syncer_;                           // with a log only
    std::thread thread_;                           // last: starts once the rest is ready
};

} // namespace server
