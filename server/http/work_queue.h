#pragma once

// A fixed set of worker threads and a bounded queue of jobs in front of them. The I/O threads
// never block: they hand whole requests here, and a full queue is refused at once rather than
// letting waiting requests pile up in memory.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace server {

class WorkQueue {
public:
    using Job = std::function<void()>;

    WorkQueue(int threads, int capacity);
    // Runs the jobs already queued, then joins the workers.
    ~WorkQueue();
    WorkQueue(const WorkQueue&) = delete;
    WorkQueue& operator=(const WorkQueue&) = delete;

    // Queues the job, or returns false (and drops it) when the queue is full or stopping.
    bool try_push(Job job);
    // As the destructor; may be called earlier, once.
    void stop();

private:
    void work();

    const std::size_t capacity_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace server
