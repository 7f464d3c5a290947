// Which record each collider belongs to (its body's, its own static or trigger record), the queues
// of what to build, and the world's registration of components.
#include "engine/physics/world_impl.h"

#include <algorithm>

#include "engine/core/object.h"

namespace engine {

Entry& PhysicsWorld::Impl::new_record(Kind kind, Object& object) {
    Entry* r = nullptr;
    if (free_entries.empty()) {
        r = &entry_store.emplace_back();
    } else {
        r = free_entries.back();
        free_entries.pop_back();
    }
    r->seq = next_seq++;
    r->kind = kind;
    r->object = &object;
    r->index = records.size();
    records.push_back(r);
    sleeping.push_back(0);
    return *r;
}

void PhysicsWorld::Impl::destroy_record(Entry& r) {
    unbuild(r);
    if (r.attached_to != nullptr)
        --r.attached_to->riders;
    for (Part* p : r.parts)
        if (p->owner == &r)
            p->owner = nullptr;
    std::erase(build_queue, &r);
    std::erase(pending_bodies, &r);
    if (r.moved)
        std::erase(moved_controllers, &r);
    size_t i = r.index;
    records[i] = records.back();
    records[i]->index = i;
    records.pop_back();
    sleeping[i] = sleeping.back();
    sleeping.pop_back();
    r = Entry{};
    free_entries.push_back(&r);
}

void PhysicsWorld::Impl::queue_build(Entry& r) {
    if (!r.queued) {
        r.queued = true;
        build_queue.push_back(&r);
    }
}

void PhysicsWorld::Impl::queue_part(Part& p) {
    if (!p.pending) {
        p.pending = true;
        pending_parts.push_back(&p);
    }
}

void PhysicsWorld::Impl::detach(Part& p) {
    Entry* r = p.owner;
    if (r == nullptr)
        return;
    p.owner = nullptr;
    std::erase(r->parts, &p);
    if (r->kind == Kind::Body)
        queue_build(*r);
    else
        destroy_record(*r);
}

Rigidbody* PhysicsWorld::Impl::registered_body(Object& start) {
    for (Transform* t = &start.transform(); t != nullptr; t = t->parent())
        for (const auto& c : t->object().components())
            if (auto* b = dynamic_cast<Rigidbody*>(c.get()))
                if (b->body_handle != nullptr && !b->destroying())
                    return b;
    return nullptr;
}

void PhysicsWorld::Impl::assign(Part& p) {
    Collider& c = *p.collider;
    Rigidbody* body = registered_body(c.object());
    Entry* body_record = body != nullptr ? static_cast<Entry*>(body->body_handle) : nullptr;
    bool trigger = c.is_trigger;
    Entry* current = p.owner;
    if (current != nullptr) {
        bool same =
            trigger ? (current->kind != Kind::Body && current->trigger &&
                       current->attached_to == body_record)
                    : (body_record != nullptr ? current == body_record
                                              : current->kind == Kind::Static && !current->trigger);
        if (same) {
            queue_build(*current);
            return;
        }
        detach(p);
    }
    if (!trigger && body_record != nullptr) {
        p.owner = body_record;
        body_record->parts.push_back(&p);
        std::sort(body_record->parts.begin(), body_record->parts.end(),
                  [](const Part* a, const Part* b) { return a->seq < b->seq; });
        queue_build(*body_record);
        return;
    }
    Kind kind = trigger && body_record != nullptr ? Kind::AttachedTrigger : Kind::Static;
    Entry& r = new_record(kind, c.object());
    r.trigger = trigger;
    r.attached_to = kind == Kind::AttachedTrigger ? body_record : nullptr;
    if (r.attached_to != nullptr)
        ++r.attached_to->riders;
    r.body = kind == Kind::AttachedTrigger ? body : nullptr;
    r.parts.push_back(&p);
    p.owner = &r;
    queue_build(r);
}

void PhysicsWorld::Impl::adopt_subtree(Object& o) {
    for (const auto& c : o.components())
        if (auto* col = dynamic_cast<Collider*>(c.get()))
            if (col->collider_handle != nullptr)
                queue_part(*static_cast<Part*>(col->collider_handle));
    for (Object* child : o.transform().children())
        adopt_subtree(*child);
}

void PhysicsWorld::Impl::prepare() {
    while (!pending_bodies.empty() || !pending_parts.empty() || !build_queue.empty()) {
        std::vector<Entry*> bodies;
        bodies.swap(pending_bodies);
        for (Entry* b : bodies)
            adopt_subtree(*b->object);
        std::vector<Part*> todo;
        todo.swap(pending_parts);
        for (Part* p : todo) {
            p->pending = false;
            assign(*p);
        }
        std::vector<Entry*> builds;
        builds.swap(build_queue);
        std::sort(builds.begin(), builds.end(),
                  [](const Entry* a, const Entry* b) { return a->seq < b->seq; });
        for (Entry* r : builds) {
            r->queued = false;
            build(*r);
        }
    }
}

Collider* PhysicsWorld::Impl::collider_of(const Entry& r, int child) const {
    if (r.kind == Kind::Controller)
        return r.controller;
    if (r.shape_parts.empty())
        return nullptr;
    if (r.compound && child >= 0 && size_t(child) < r.shape_parts.size())
        return r.shape_parts[size_t(child)]->collider;
    return r.shape_parts.front()->collider;
}
// ----- registration

void PhysicsWorld::add_collider(Collider& c) {
    Impl& w = *impl_;
    auto p = std::make_unique<Part>();
    p->collider = &c;
    p->kind = kind_of(c);
    p->seq = w.next_seq++;
    p->index = w.parts.size();
    c.collider_handle = p.get();
    w.queue_part(*p);
    w.parts.push_back(std::move(p));
}

void PhysicsWorld::remove_collider(Collider& c) {
    Impl& w = *impl_;
    auto* p = static_cast<Part*>(c.collider_handle);
    if (p == nullptr)
        return;
    c.collider_handle = nullptr;
    w.detach(*p);
    std::erase(w.pending_parts, p);
    size_t i = p->index;
    w.parts[i] = std::move(w.parts.back());
    w.parts[i]->index = i;
    w.parts.pop_back();
}

void PhysicsWorld::add_body(Rigidbody& b) {
    Impl& w = *impl_;
    Entry& r = w.new_record(Kind::Body, b.object());
    r.body = &b;
    r.params = params_of(b);
    b.body_handle = &r;
    w.pending_bodies.push_back(&r);
    w.queue_build(r);
}

void PhysicsWorld::remove_body(Rigidbody& b) {
    Impl& w = *impl_;
    auto* r = static_cast<Entry*>(b.body_handle);
    if (r == nullptr)
        return;
    b.body_handle = nullptr;
    // Its colliders, and the triggers riding on it, find their new owners at the next prepare.
    std::vector<Part*> orphans = r->parts;
    if (r->riders > 0)
        for (auto& other : w.records)
            if (other->attached_to == r)
                orphans.push_back(other->parts.front());
    for (Part* p : orphans) {
        w.detach(*p);
        w.queue_part(*p);
    }
    w.destroy_record(*r);
}

void PhysicsWorld::add_controller(CharacterController& c) {
    Impl& w = *impl_;
    Entry& r = w.new_record(Kind::Controller, c.object());
    r.controller = &c;
    c.shape_handle = &r;
    w.queue_build(r);
}

void PhysicsWorld::remove_controller(CharacterController& c) {
    auto* r = static_cast<Entry*>(c.shape_handle);
    if (r == nullptr)
        return;
    c.shape_handle = nullptr;
    impl_->destroy_record(*r);
}

} // namespace engine
