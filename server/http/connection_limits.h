#pragma once

// How many connections may be open at once, in total and from one client address, and which
// connection gives way when a cap is reached. A connection holds a Slot for as long as it lives
// and tells it what it is doing: waiting for a request (idle), receiving one (reading), or having
// it answered (busy). A new connection over a cap takes the place of the one that has been idle,
// or receiving its request, for longest, so that neither idle keep-alive sockets nor half-sent
// requests can crowd newcomers out, while a client that is being served, whose requests arrive
// at once and whose pauses are short, is never the oldest; a request being answered is never
// cut.

#include "server/http/client_address.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace server {

namespace connection_lists {

struct Entry;

// A ring through the entries in one state, oldest first: entries join at the back.
struct Link {
    Link* prev = this;
    Link* next = this;
    Entry* owner = nullptr;

    bool empty() const { return next == this; }
    void push_back(Link& link);
    void unlink();
};

// Open connections from one client address.
struct Address {
    int open = 0;
    int evicting = 0;
    Link idle;
    Link reading;
};

enum class State { fresh, idle, reading, busy, evicted };

struct Entry {
    explicit Entry(const ClientAddress& a, Address& b) : address(a), at(&b) {
        all.owner = this;
        mine.owner = this;
    }
    ClientAddress address;
    Address* at;
    // Set to busy without the lock, by the connection alone; every other change is made under
    // it. A busy entry may still be in its last list until the lock's holder takes it out.
    std::atomic<State> state = State::fresh;
    std::chrono::steady_clock::time_point since; // entered its state
    Link all;                                    // in the front's list of its state
    Link mine;                                   // in its address's list of its state
    std::function<void()> evict;
};

} // namespace connection_lists

class ConnectionLimits {
public:
    ConnectionLimits(int total, int per_address);
    ConnectionLimits(const ConnectionLimits&) = delete;
    ConnectionLimits& operator=(const ConnectionLimits&) = delete;

    class Slot {
    public:
        Slot(ConnectionLimits& limits, connection_lists::Entry* entry)
            : limits_(&limits), entry_(entry) {}
        Slot(Slot&& other) noexcept : limits_(other.limits_), entry_(other.entry_) {
            other.limits_ = nullptr;
        }
        Slot& operator=(Slot&&) = delete;
        Slot(const Slot&) = delete;
        ~Slot() {
            if (limits_ != nullptr) {
                limits_->release(entry_);
            }
        }
        const ClientAddress& address() const { return entry_->address; }

        // How the connection is closed to make room: called at most once, on the thread that
        // admits a newcomer, while the connection may be running on its own. Set it before
        // the first state below.
        void on_evict(std::function<void()> close);
        // Waiting for its first or next request, or lingering after its last reply. A state
        // entered again keeps its age.
        void idle() { limits_->move(entry_, connection_lists::State::idle); }
        // A request (or a TLS handshake) has begun to arrive and is not yet whole.
        void reading() { limits_->move(entry_, connection_lists::State::reading); }
        // Its request is whole and being answered: never closed to make room. Taken without
        // the lock, once per request.
        void busy() { ConnectionLimits::mark_busy(*entry_); }

    private:
        ConnectionLimits* limits_;
        connection_lists::Entry* entry_;
    };

    // A slot for a new connection from this address. At a cap another connection is chosen to
    // close (its on_evict runs) and the slot is given at once; none when every connection
    // counted against the cap is busy or not yet started.
    std::optional<Slot> admit(const ClientAddress& address);

    int total() const { return total_; }
    int open() const;
    // Most places are taken (seven in eight): requests that begin now get the shorter deadline.
    bool crowded() const { return open_now_.load(std::memory_order_relaxed) >= crowded_at_; }

private:
    static void mark_busy(connection_lists::Entry& entry);
    void release(connection_lists::Entry* entry);
    void move(connection_lists::Entry* entry, connection_lists::State state);
    // Closes the connection that has been in `idle` or in `reading` longest; false when both
    // are empty. Busy entries met on the way leave the lists.
    bool evict_one(connection_lists::Link& idle, connection_lists::Link& reading);

    const int total_;
    const int per_address_;
    const int crowded_at_;
    mutable std::mutex mutex_;
    int open_ = 0;
    int evicting_ = 0; // chosen to close but not gone yet: their places are promised away
    std::atomic<int> open_now_ = 0;
    connection_lists::Link idle_;
    connection_lists::Link reading_;
    // Only addresses with a connection open, so the table is no larger than the total. Its
    // values stay where they are while the table grows.
    std::unordered_map<ClientAddress, connection_lists::Address, ClientAddressHash> per_client_;
};

// Connections the process can afford: its soft descriptor limit less the descriptors already
// open and `reserve` more (the database's files, the worker side), never below one.
int connections_within_descriptor_limit(int wanted, int reserve);

} // namespace server
