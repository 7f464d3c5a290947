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

CommitQueue::CommitQueue(SqlitePlayers writer, std::function<void()> after_commit)
    : writer_(std::move(writer)), transaction_(writer_.database()),
      after_commit_(std::move(after_commit)), thread_([this] { write_loop(); }) {}

CommitQueue::~CommitQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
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
        execute(t.commit);
    } catch (...) {
        // Nothing of this batch is stored: every job fails with the reason.
        const std::exception_ptr failure = std::current_exception();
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
    if (after_commit_) {
        after_commit_();
    }
    for (std::size_t i = 0; i < batch.size(); ++i) {
        if (failures[i]) {
            batch[i].done.set_exception(failures[i]);
        } else {
            batch[i].done.set_value();
        }
    }
}

} // namespace server
