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

// Heap order: the latest entry is "less", so the earliest sits at the front.
template <typename E> bool later(const E& a, const E& b) {
    return a.due != b.due ? a.due > b.due : a.seq > b.seq;
}
} // namespace

void Scheduler::push(Entry e) {
    entries_.push_back(std::move(e));
    std::push_heap(entries_.begin(), entries_.end(), later<Entry>);
}

void Scheduler::call_later(Component& target, const Operation& op, double due) {
    push(Entry{due, next_seq_++, Kind::Call, Ref<Component>(&target), &op, nullptr});
}

void Scheduler::destroy_later(Object& target, double due) {
    push(Entry{due, next_seq_++, Kind::DestroyObject, nullptr, nullptr, Ref<Object>(&target)});
}

void Scheduler::destroy_later(Component& target, double due) {
    push(
        Entry{due, next_seq_++, Kind::DestroyComponent, Ref<Component>(&target), nullptr, nullptr});
}

void Scheduler::cancel(const Component& target) {
    size_t before = entries_.size();
    std::erase_if(entries_, [&](const Entry& e) {
        return e.kind == Kind::Call && e.component.handle() == target.handle();
    });
    if (entries_.size() != before)
        std::make_heap(entries_.begin(), entries_.end(), later<Entry>);
}

void Scheduler::cancel(const Component& target, std::string_view op) {
    size_t before = entries_.size();
    std::erase_if(entries_, [&](const Entry& e) {
        return e.kind == Kind::Call && e.component.handle() == target.handle() && e.op->name == op;
    });
    if (entries_.size() != before)
        std::make_heap(entries_.begin(), entries_.end(), later<Entry>);
}

bool Scheduler::pending(const Component& target, std::string_view op) const {
    // Calls of a component that went are left to lapse; they no longer count.
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return e.kind == Kind::Call && e.component.handle() == target.handle() && e.component &&
               e.op->name == op;
    });
}

void Scheduler::run_due(double now) {
    std::vector<Entry> due;
    while (!entries_.empty() && entries_.front().due <= now + kDueSlack) {
        std::pop_heap(entries_.begin(), entries_.end(), later<Entry>);
        due.push_back(std::move(entries_.back()));
        entries_.pop_back();
    }
    for (Entry& e : due) {
        switch (e.kind) {
        case Kind::Call:
            if (Component* c = e.component.get(); c != nullptr && !c->destroying())
                c->scene().run_hook(*c, e.op->name.c_str(), [&] { e.op->call(*c); });
            break;
        case Kind::DestroyObject:
            if (Object* o = e.object.get())
                o->scene().destroy(*o);
            break;
        case Kind::DestroyComponent:
            if (Component* c = e.component.get())
                c->scene().destroy(*c);
            break;
        }
    }
}

} // namespace engine
