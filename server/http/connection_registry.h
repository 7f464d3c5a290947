#pragma once

// The open connections of one I/O thread, so that stopping the server can close them all at
// once instead of waiting for each to end by itself.

#include <mutex>
#include <unordered_set>

namespace server {

class Closable {
public:
    virtual ~Closable() = default;
    // Closes the socket; pending reads and writes end with an error. On the owner's I/O thread.
    virtual void close() = 0;
};

class ConnectionRegistry {
public:
    void add(Closable* c) {
        std::lock_guard lock(mutex_);
        open_.insert(c);
    }
    // From the connection's destructor, which may run on any thread.
    void remove(Closable* c) {
        std::lock_guard lock(mutex_);
        open_.erase(c);
    }
    // On the I/O thread that owns the connections.
    void close_all() {
        std::lock_guard lock(mutex_);
        for (Closable* c : open_) {
            c->close();
        }
    }

private:
    std::mutex mutex_;
    std::unordered_set<Closable*> open_;
};

} // namespace server
