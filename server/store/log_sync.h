#pragma once

// Takes the sync of the log out of SQLite's commit, so that the writer can write the next batch
// while the last one's sync runs. The writing connection opens its files through a VFS of this
// object's own over the default one; while deferring() is on (the writer's COMMIT), a sync of
// the "-wal" file is only noted, and sync() makes it on a descriptor of our own for that file,
// before the commit queue acknowledges anything of the batch. Every other sync (the database
// file's, a checkpoint's, the first of each log file, which also syncs its folder) goes through
// as SQLite asks, and `PRAGMA synchronous` stays FULL: what changes is only the thread that
// waits for the log's sync, not whether an acknowledged write waited for one.

#include <sqlite3.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace server {

class LogSync {
public:
    LogSync();
    ~LogSync();
    LogSync(const LogSync&) = delete;
    LogSync& operator=(const LogSync&) = delete;

    // The VFS name to open the writing connection with.
    const char* vfs_name() const { return name_.c_str(); }

    // On the writer thread, around its COMMIT.
    void defer(bool on) { deferring_ = on; }
    // Whether a sync of the log was noted since the last call, and clears it; writer thread.
    bool take_noted();
    // Makes the log durable up to everything written to it before the call; throws on failure.
    // Any thread.
    void sync();
    // Whether the log has been opened with a descriptor of our own, as the writer's first
    // commit does.
    bool ready();
    // Syncs of the log made by sync(): a test reads them.
    std::uint64_t syncs() const { return syncs_.load(); }

    // For the VFS: a log file was opened, or a sync of it is asked for while deferring.
    void log_opened(const char* path);
    bool deferring() const { return deferring_; }
    void note() { noted_ = true; }
    sqlite3_vfs* base() const { return base_; }

private:
    sqlite3_vfs* base_;
    sqlite3_vfs vfs_{};
    std::string name_;
    bool deferring_ = false; // writer thread only
    bool noted_ = false;     // writer thread only
    std::mutex mutex_;       // guards the descriptor
    int log_fd_ = -1;
    std::atomic<std::uint64_t> syncs_ = 0;
};

} // namespace server
