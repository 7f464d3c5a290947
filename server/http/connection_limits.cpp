#include "server/http/connection_limits.h"

#include <sys/resource.h>

#include <algorithm>
#include <filesystem>

namespace server {

namespace connection_lists {

void Link::push_back(Link& link) {
    link.prev = prev;
    link.next = this;
    prev->next = &link;
    prev = &link;
}

void Link::unlink() {
    prev->next = next;
    next->prev = prev;
    prev = next = this;
}

} // namespace connection_lists

using connection_lists::Entry;
using connection_lists::Link;
using connection_lists::State;

ConnectionLimits::ConnectionLimits(int total, int per_address)
    : total_(total), per_address_(per_address), crowded_at_(std::max(1, total - total / 8)) {}

std::optional<ConnectionLimits::Slot> ConnectionLimits::admit(const ClientAddress& address) {
    std::lock_guard lock(mutex_);
    auto [it, added] = per_client_.try_emplace(address);
    connection_lists::Address& from = it->second;
    const auto over = [&] {
        return open_ - evicting_ >= total_ || from.open - from.evicting >= per_address_;
    };
    // The address's own connections give way first at its cap, the front's at the total.
    if (from.open - from.evicting >= per_address_) {
        evict_one(from.idle, from.reading);
    }
    if (open_ - evicting_ >= total_) {
        evict_one(idle_, reading_);
    }
    if (over()) {
        if (added) {
            per_client_.erase(it);
        }
        return std::nullopt;
    }
    ++from.open;
    ++open_;
    open_now_.store(open_, std::memory_order_relaxed);
    return Slot(*this, new Entry(address, from));
}

namespace {

// Takes busy entries off the front of a list: they stay in it until someone looks.
void drop_busy(Link& list) {
    while (!list.empty() && list.next->owner->state.load() == State::busy) {
        Entry* busy = list.next->owner;
        busy->all.unlink();
        busy->mine.unlink();
    }
}

} // namespace

bool ConnectionLimits::evict_one(Link& idle, Link& reading) {
    for (;;) {
        drop_busy(idle);
        drop_busy(reading);
        if (idle.empty() && reading.empty()) {
            return false;
        }
        const bool idle_oldest =
            reading.empty() ||
            (!idle.empty() && idle.next->owner->since <= reading.next->owner->since);
        Link& list = idle_oldest ? idle : reading;
        // The list may be the address's or the front's: the entry leaves both.
        Entry* victim = list.next->owner;
        State was = victim->state.load();
        victim->all.unlink();
        victim->mine.unlink();
        // Its connection may have made it busy meanwhile: then it stays, out of the lists.
        if (was == State::busy || !victim->state.compare_exchange_strong(was, State::evicted)) {
            continue;
        }
        ++evicting_;
        ++victim->at->evicting;
        if (victim->evict) {
            victim->evict();
        }
        return true;
    }
}

void ConnectionLimits::mark_busy(Entry& entry) {
    State was = entry.state.load();
    while (was != State::evicted && was != State::busy &&
           !entry.state.compare_exchange_weak(was, State::busy)) {
    }
}

void ConnectionLimits::Slot::on_evict(std::function<void()> close) {
    std::lock_guard lock(limits_->mutex_);
    entry_->evict = std::move(close);
}

void ConnectionLimits::move(Entry* entry, State state) {
    std::lock_guard lock(mutex_);
    State was = entry->state.load();
    if (was == State::evicted || was == state) {
        return; // closing already; or still waiting, and keeps its age
    }
    entry->all.unlink();
    entry->mine.unlink();
    // Only its own connection makes it busy, and that connection is here: nothing else
    // changes it outside the lock now.
    entry->state.store(state);
    entry->since = std::chrono::steady_clock::now();
    if (state == State::idle) {
        idle_.push_back(entry->all);
        entry->at->idle.push_back(entry->mine);
    } else if (state == State::reading) {
        reading_.push_back(entry->all);
        entry->at->reading.push_back(entry->mine);
    }
}

int ConnectionLimits::open() const {
    std::lock_guard lock(mutex_);
    return open_;
}

void ConnectionLimits::release(Entry* entry) {
    std::function<void()> evict;
    {
        std::lock_guard lock(mutex_);
        entry->all.unlink();
        entry->mine.unlink();
        connection_lists::Address& from = *entry->at;
        if (entry->state == State::evicted) {
            --evicting_;
            --from.evicting;
        }
        --open_;
        open_now_.store(open_, std::memory_order_relaxed);
        if (--from.open <= 0) {
            per_client_.erase(entry->address);
        }
        evict = std::move(entry->evict); // whatever it holds goes outside the lock
        delete entry;
    }
}

namespace {

int open_descriptors() {
    std::error_code error;
    int count = 0;
    for (std::filesystem::directory_iterator it("/proc/self/fd", error), end; !error && it != end;
         it.increment(error)) {
        ++count;
    }
    return error ? 64 : count; // a guess where /proc is missing
}

} // namespace

int connections_within_descriptor_limit(int wanted, int reserve) {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return std::max(1, wanted);
    }
    const long long spare = static_cast<long long>(limit.rlim_cur) - open_descriptors() -
                            static_cast<long long>(reserve);
    return static_cast<int>(std::clamp<long long>(spare, 1, std::max(1, wanted)));
}

} // namespace server
