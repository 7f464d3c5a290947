#pragma once

// Score writes on PostgreSQL, gathered: the writes waiting when a writer is free go to the
// database together, in one round trip and one transaction, so that one commit's flush of the
// log serves them all. A few writers, each on a pooled connection while it writes, so that the
// next batch gathers and goes while the last one commits. A write returns once its batch is
// committed.

#include "server/store/player_store.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

namespace server {

class PostgresWriter {
public:
    // Writes one batch in one transaction, in the order given, and returns each write's outcome;
    // throws when nothing of it was stored.
    using WriteBatch = std::function<std::vector<ScoreOutcome>(std::span<const NewPlayer* const>)>;

    PostgresWriter(int writers, WriteBatch write);
    // Finishes the writes already queued.
    ~PostgresWriter();
    PostgresWriter(const PostgresWriter&) = delete;
    PostgresWriter& operator=(const PostgresWriter&) = delete;

    // Waits for the commit; rethrows the batch's failure.
    ScoreOutcome set_score(const NewPlayer& player);

private:
    struct Pending {
        const NewPlayer* player;
        std::promise<ScoreOutcome> done;
    };

    void write_loop();
    void write(std::vector<Pending*>& batch);

    const WriteBatch write_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Pending*> queue_;
    bool stopping_ = false;
    std::vector<std::thread> threads_; // last: they start once the rest is ready
};

} // namespace server
