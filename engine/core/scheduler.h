// Delayed calls of named operations and timed destroys, both keyed to game time. Entries hold
// handles, so a target that went away is simply skipped.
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
    void cancel(const Component& target);
    void cancel(const Component& target, std::string_view op);
    bool pending(const Component& target, std::string_view op) const;
    // Runs, in due order, every entry due at or before `now` that was scheduled before this call.
    void run_due(double now);

private:
    struct Entry {
        double due;
        uint64_t seq;
        Ref<Component> component;
        const Operation* op; // null for a timed destroy
        Ref<Object> object;
    };
    std::vector<Entry> entries_;
    uint64_t next_seq_ = 0;
};

} // namespace engine
