// Delayed calls of named operations and timed destroys (of objects and of single components), all
// keyed to game time. Entries hold handles, so a target that went away is simply skipped.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/handle.h"

namespace engine {

struct Operation;

class Scheduler {
public:
    void call_later(Component& target, const Operation& op, double due);
    void destroy_later(Object& target, double due);
    void destroy_later(Component& target, double due);
    // Cancels delayed calls only; timed destroys stay.
    void cancel(const Component& target);
    void cancel(const Component& target, std::string_view op);
    bool pending(const Component& target, std::string_view op) const;
    // Runs, in due order, every entry due at or before `now` that was scheduled before this call.
    void run_due(double now);
    size_t size() const { return entries_.size(); }

private:
    enum class Kind : uint8_t { Call, DestroyObject, DestroyComponent };
    struct Entry {
        double due;
        uint64_t seq;
        Kind kind;
        Ref<Component> component;
        const Operation* op; // for a call
        Ref<Object> object;
    };
    void push(Entry e);
    // A min-heap on (due, seq): a frame pops what is due instead of scanning thousands of
    // timed destroys.
    std::vector<Entry> entries_;
    uint64_t next_seq_ = 0;
};

} // namespace engine
