// The scheduler runs a snapshot of the due entries, so a call that schedules another with no
// delay does not loop within one frame.
#include "engine/core/scheduler.h"

#include <algorithm>

#include "engine/core/class_registry.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace engine {

namespace {
// Game time accumulates in steps; a call due "now" must not slip a frame by rounding.
constexpr double kDueSlack = 1e-6;
} // namespace

void Scheduler::call_later(Component& target, const Operation& op, double due) {
    entries_.push_back(Entry{due, next_seq_++, Ref<Component>(&target), &op, nullptr});
}

void Scheduler::destroy_later(Object& target, double due) {
    entries_.push_back(Entry{due, next_seq_++, nullptr, nullptr, Ref<Object>(&target)});
}

void Scheduler::cancel(const Component& target) {
    std::erase_if(entries_, [&](const Entry& e) {
        return e.op != nullptr && e.component.handle() == target.handle();
    });
}

void Scheduler::cancel(const Component& target, std::string_view op) {
    std::erase_if(entries_, [&](const Entry& e) {
        return e.op != nullptr && e.component.handle() == target.handle() && e.op->name == op;
    });
}

bool Scheduler::pending(const Component& target, std::string_view op) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return e.op != nullptr && e.component.handle() == target.handle() && e.op->name == op;
    });
}

void Scheduler::run_due(double now) {
    std::vector<Entry> due;
    auto split = std::stable_partition(entries_.begin(), entries_.end(),
                                       [&](const Entry& e) { return e.due > now + kDueSlack; });
    due.assign(std::make_move_iterator(split), std::make_move_iterator(entries_.end()));
    entries_.erase(split, entries_.end());
    std::sort(due.begin(), due.end(), [](const Entry& a, const Entry& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    for (Entry& e : due) {
        if (e.op != nullptr) {
            if (Component* c = e.component.get(); c != nullptr && !c->destroying())
                c->scene().run_hook(*c, e.op->name.c_str(), [&] { e.op->call(*c); });
        } else if (Object* o = e.object.get()) {
            o->scene().destroy(*o);
        }
    }
}

} // namespace engine
