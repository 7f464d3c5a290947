#pragma once

// How many connections may be open at once, in total and from one client address. A connection
// holds a Slot for as long as it lives; the slot gives its place back when it goes.

#include "server/http/client_address.h"

#include <mutex>
#include <optional>
#include <unordered_map>

namespace server {

class ConnectionLimits {
public:
    ConnectionLimits(int total, int per_address) : total_(total), per_address_(per_address) {}
    ConnectionLimits(const ConnectionLimits&) = delete;
    ConnectionLimits& operator=(const ConnectionLimits&) = delete;

    class Slot {
    public:
        Slot(ConnectionLimits& limits, const ClientAddress& address)
            : limits_(&limits), address_(address) {}
        Slot(Slot&& other) noexcept : limits_(other.limits_), address_(other.address_) {
            other.limits_ = nullptr;
        }
        Slot& operator=(Slot&&) = delete;
        Slot(const Slot&) = delete;
        ~Slot() {
            if (limits_ != nullptr) {
                limits_->release(address_);
            }
        }
        const ClientAddress& address() const { return address_; }

    private:
        ConnectionLimits* limits_;
        ClientAddress address_;
    };

    // A slot for a new connection from this address, or none when either cap is reached.
    std::optional<Slot> admit(const ClientAddress& address);

    int total() const { return total_; }
    int open() const;

private:
    void release(const ClientAddress& address);

    const int total_;
    const int per_address_;
    mutable std::mutex mutex_;
    int open_ = 0;
    // Only addresses with a connection open, so the table is no larger than the total.
    std::unordered_map<ClientAddress, int, ClientAddressHash> per_client_;
};

// Connections the process can afford: its soft descriptor limit less the descriptors already
// open and `reserve` more (the database's files, the worker side), never below one.
int connections_within_descriptor_limit(int wanted, int reserve);

} // namespace server
