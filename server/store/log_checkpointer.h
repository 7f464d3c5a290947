#pragma once

// Copies the log back into the database file (a checkpoint) on a thread and a connection of its
// own, so that the writer does not wait for the copy, nor for the sync of the file after it.
//
// The log begins again from its start only once a checkpoint has copied all of it and nothing
// was committed after: under steady writes a checkpoint beside the writer never sees that, and
// the log would grow without end. So the thread copies the log each time it has grown by
// `pass_frames`, keeping the file close behind it, and once it is `restart_frames` long the
// writer copies what the last pass left, between two batches (finish_due()); its next
// transaction starts the log again. That finish waits for the sync of pages scattered over the
// file, so it comes once per `restart_frames`.

#include "server/store/sqlite_db.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace server {

class LogCheckpointer {
public:
    // `db`: a read-write connection of its own to the file, synced in full (a checkpoint syncs
    // the log before it copies and the file after).
    LogCheckpointer(Database db, int pass_frames, int restart_frames);
    // Stops after the pass under way.
    ~LogCheckpointer();
    LogCheckpointer(const LogCheckpointer&) = delete;
    LogCheckpointer& operator=(const LogCheckpointer&) = delete;

    // Writer thread, after each commit: the log is `frames` long. Starts a pass when due.
    void committed(int frames);
    // Writer thread, after a commit of a log `frames` long: whether the writer should copy what
    // is left now, so that the log starts again.
    bool finish_due(int frames);

    // Passes the thread began: a test reads them.
    int passes() const { return passes_.load(); }
    // The connection's `PRAGMA synchronous`, as it was handed over.
    int synchronous() const { return synchronous_; }

private:
    void run();

    Database db_;
    const int pass_frames_;
    const int restart_frames_;
    int synchronous_ = -1;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool due_ = false;
    bool stopping_ = false;
    // Writer thread only: a pass is under way, and the log's length it was started at.
    bool passing_ = false;
    int passed_frames_ = 0;
    std::atomic<bool> pass_done_ = false;
    std::atomic<int> passes_ = 0;
    std::thread thread_; // last: starts once the rest is ready
};

} // namespace server
