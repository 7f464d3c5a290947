#include "server/store/commit_queue.h"

#include <exception>
#include <vector>

namespace server {
namespace {

// Bounds how long one transaction holds the write lock.
constexpr std::size_t max_batch = 512;

void execute(Statement& statement) {
    statement.use().run();
}

} // namespace

CommitQueue::Transaction::Transaction(Database& db)
    : begin(db.prepare("BEGIN IMMEDIATE")), commit(db.prepare("COMMIT")),
      rollback(db.prepare("ROLLBACK")), savepoint(db.prepare("SAVEPOINT job")),
      release(db.prepare("RELEASE job")), rollback_to(db.prepare("ROLLBACK TO job")) {}

CommitQueue::CommitQueue(SqlitePlayers writer, std::function<void()> after_commit, LogSync* log,
                         std::unique_ptr<LogCheckpointer> checkpoints)
    : writer_(std::move(writer)), transaction_(writer_.database()),
      after_commit_(std::move(after_commit)), log_(log), checkpoints_(std::move(checkpoints)) {
    if (checkpoints_ != nullptr) {
        writer_.database().count_log_frames(); // SQLite's own checkpoints stop
    }
    if (log_ != nullptr) {
        acknowledger_ = std::thread([this] { acknowledge_loop(); });
        syncer_ = std::thread([this] { sync_loop(); });
    }
    thread_ = std::thread([this] { write_loop(); });
}

CommitQueue::~CommitQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
    if (syncer_.joinable()) {
        {
            std::lock_guard lock(sync_mutex_);
            writer_done_ = true;
        }
        sync_wake_.notify_one();
        syncer_.join();
        {
            std::lock_guard lock(ack_mutex_);
            syncer_done_ = true;
        }
        ack_wake_.notify_one();
        acknowledger_.join();
    }
}

void CommitQueue::run(Job job) {
    std::future<void> done;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back({std::move(job), {}});
        done = queue_.back().done.get_future();
    }
    wake_.notify_one();
    done.get();
}

void CommitQueue::write_loop() {
    std::deque<Pending> batch;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) {
                return; // stopping, and nothing left to write
            }
            while (!queue_.empty() && batch.size() < max_batch) {
                batch.push_back(std::move(queue_.front()));
                queue_.pop_front();
            }
        }
        write_batch(batch);
        batch.clear();
    }
}

void CommitQueue::write_batch(std::deque<Pending>& batch) {
    Transaction& t = transaction_;
    std::vector<std::exception_ptr> failures(batch.size());
    bool wrote_log = false;
    try {
        execute(t.begin);
        for (std::size_t i = 0; i < batch.size(); ++i) {
            // A savepoint per job, so one job's failure undoes only its own changes.
            execute(t.savepoint);
            try {
                batch[i].job(writer_);
                execute(t.release);
            } catch (...) {
                failures[i] = std::current_exception();
                execute(t.rollback_to);
                execute(t.release);
            }
        }
        if (log_ != nullptr) {
            log_->defer(true);
        }
        execute(t.commit);
        if (log_ != nullptr) {
            log_->defer(false);
            wrote_log = log_->take_noted();
        }
    } catch (...) {
        // Nothing of this batch is stored: every job fails with the reason.
        const std::exception_ptr failure = std::current_exception();
        if (log_ != nullptr) {
            log_->defer(false);
            log_->take_noted();
        }
        try {
            execute(t.rollback);
        } catch (...) {
            // Already rolled back by SQLite when the commit itself failed.
        }
        for (Pending& p : batch) {
            p.done.set_exception(failure);
        }
        return;
    }
    Committed committed{std::move(batch), std::move(failures), wrote_log};
    batch.clear();
    if (log_ == nullptr) {
        return acknowledge(committed, nullptr); // synced inside the commit
    }
    {
        std::lock_guard lock(sync_mutex_);
        unsynced_.push_back(std::move(committed));
    }
    sync_wake_.notify_one();
    checkpoint_when_due();
}

void CommitQueue::checkpoint_when_due() {
    if (checkpoints_ == nullptr) {
        return; // SQLite's own, inside the commit
    }
    Database& db = writer_.database();
    if (!checkpoints_->finish_due(db.log_frames())) {
        checkpoints_->committed(db.log_frames());
        return;
    }
    try {
        // Syncs the log itself before it copies: nothing here waits for the syncer. With the
        // whole log copied, the next transaction starts it again from its beginning.
        db.checkpoint_passive();
    } catch (const std::exception&) {
        // The log only grows meanwhile; after the checkpointer's next pass the writer tries again.
    }
}

void CommitQueue::sync_loop() {
    for (;;) {
        std::deque<Committed> batches;
        {
            std::unique_lock lock(sync_mutex_);
            sync_wake_.wait(lock, [this] { return writer_done_ || !unsynced_.empty(); });
            if (unsynced_.empty()) {
                return; // the writer is done, and everything is synced
            }
            batches.swap(unsynced_);
        }
        // One sync covers every commit made before it began.
        std::exception_ptr failure;
        bool wrote_log = false;
        for (const Committed& c : batches) {
            wrote_log = wrote_log || c.sync;
        }
        try {
            if (wrote_log) {
                log_->sync();
            }
        } catch (...) {
            failure = std::current_exception();
        }
        {
            std::lock_guard lock(ack_mutex_);
            synced_.push_back({std::move(batches), failure});
        }
        ack_wake_.notify_one();
    }
}

void CommitQueue::acknowledge_loop() {
    for (;;) {
        std::deque<Synced> ready;
        {
            std::unique_lock lock(ack_mutex_);
            ack_wake_.wait(lock, [this] { return syncer_done_ || !synced_.empty(); });
            if (synced_.empty()) {
                return; // the syncer is done, and everything is acknowledged
            }
            ready.swap(synced_);
        }
        for (Synced& synced : ready) {
            for (Committed& c : synced.batches) {
                acknowledge(c, synced.failure);
            }
        }
    }
}

void CommitQueue::acknowledge(Committed& batch, const std::exception_ptr& sync_failure) {
    if (sync_failure) {
        // Committed but perhaps not durable: nothing of it may be acknowledged.
        for (Pending& p : batch.jobs) {
            p.done.set_exception(sync_failure);
        }
        return;
    }
    if (after_commit_) {
        after_commit_();
    }
    for (std::size_t i = 0; i < batch.jobs.size(); ++i) {
        if (batch.failures[i]) {
            batch.jobs[i].done.set_exception(batch.failures[i]);
        } else {
            batch.jobs[i].done.set_value();
        }
    }
}

} // namespace server
