#include "server/store/postgres_writer.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace server {
namespace {

// Bounds one transaction, and what one round trip sends before it reads.
constexpr std::size_t max_batch = 128;

} // namespace

PostgresWriter::PostgresWriter(int writers, WriteBatch write) : write_(std::move(write)) {
    for (int i = 0; i < std::max(1, writers); ++i) {
        threads_.emplace_back([this] { write_loop(); });
    }
}

PostgresWriter::~PostgresWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) {
        t.join();
    }
}

ScoreOutcome PostgresWriter::set_score(const NewPlayer& player) {
    Pending pending{&player, {}};
    auto done = pending.done.get_future();
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(&pending);
    }
    wake_.notify_one();
    return done.get();
}

void PostgresWriter::write_loop() {
    std::vector<Pending*> batch;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) {
                return; // stopping, and nothing left to write
            }
            while (!queue_.empty() && batch.size() < max_batch) {
                batch.push_back(queue_.front());
                queue_.pop_front();
            }
        }
        write(batch);
        batch.clear();
    }
}

void PostgresWriter::write(std::vector<Pending*>& batch) {
    // Every batch takes its rows' locks in the order of their keys, so that two batches (of this
    // server or another) never wait for each other in a circle; writes of one name keep the
    // order they came in.
    std::stable_sort(batch.begin(), batch.end(), [](const Pending* a, const Pending* b) {
        return a->player->key < b->player->key;
    });
    std::vector<const NewPlayer*> players;
    players.reserve(batch.size());
    for (const Pending* p : batch) {
        players.push_back(p->player);
    }
    std::vector<ScoreOutcome> outcomes;
    try {
        outcomes = write_(players);
        if (outcomes.size() != batch.size()) {
            throw std::logic_error("a batch of writes came back with another count of outcomes");
        }
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        for (Pending* p : batch) {
            p->done.set_exception(failure);
        }
        return;
    }
    for (std::size_t i = 0; i < batch.size(); ++i) {
        batch[i]->done.set_value(outcomes[i]);
    }
}

} // namespace server
