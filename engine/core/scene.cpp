// Scene: creation, instance copies, the three destroy timings and the per-frame walks.
// Nothing is freed while the world is walked: removal takes an object out of every lookup and
// handle at once and parks its memory until flush_destroyed().
#include "engine/core/scene.h"

#include <algorithm>

namespace engine {

Scene::Scene(EngineCore& core, int build_index, bool runs)
    : core_(&core), build_index_(build_index), runs_(runs), copy_map_(std::make_unique<CopyMap>()) {
}

Scene::~Scene() {
    // Every on_destroy runs while all objects still exist; then everything is freed.
    for (auto& o : objects_)
        if (o && !o->destroying_)
            if (o->transform().parent() == nullptr)
                remove_now(*o);
    graveyard_.clear();
    component_graveyard_.clear();
    objects_.clear();
    // Services go last, newest first: one made later may use one made before it.
    while (!services_.empty())
        services_.pop_back();
}

Object* Scene::create_object(std::string name, Transform* parent) {
    auto object = std::make_unique<Object>(*this, std::move(name));
    Object* raw = object.get();
    raw->pool_ = &core_->handles();
    raw->handle_ = raw->pool_->add(raw);
    raw->slot_ = objects_.size();
    objects_.push_back(std::move(object));
    if (parent != nullptr)
        raw->transform().set_parent(parent, false);
    return raw;
}

void Scene::register_component(Component& c) {
    c.pool_ = &core_->handles();
    c.handle_ = c.pool_->add(static_cast<Component*>(&c));
    order_.push_back(&c);
    // Thousands of colliders and bodies have no per-frame work; the frame walks only the rest.
    if (c.info_->has_start() || c.info_->has_update())
        ticking_.push_back(&c);
    if (batch_depth_ > 0)
        pending_awake_.push_back(&c);
    else
        awake_if_ready(c);
}

void Scene::awake_if_ready(Component& c) {
    if (!runs_ || c.awoken_ || c.destroying_ || !c.object().active_in_hierarchy())
        return;
    c.awoken_ = true;
    run_hook(c, "awake", [&] { c.awake(); });
}

void Scene::awake_subtree(Object& o) {
    if (!o.active_in_hierarchy())
        return;
    for (auto& c : o.components_)
        awake_if_ready(*c);
    for (Object* child : std::vector<Object*>(o.transform().children()))
        awake_subtree(*child);
}

void Scene::end_batch() {
    if (--batch_depth_ > 0)
        return;
    // An awake() may open a batch of its own, so the list is taken out before the walk; its
    // storage goes back afterwards, sparing each copy the allocations.
    std::vector<Component*> pending;
    pending.swap(pending_awake_);
    for (Component* c : pending)
        if (c->alive())
            awake_if_ready(*c);
    if (pending_awake_.empty()) {
        pending.clear();
        pending_awake_.swap(pending);
    }
}

Object* Scene::copy_tree(const Object& original, Transform* parent) {
    CopyMap& map = *copy_map_;
    Object* copy = create_object(original.name, parent);
    copy->components_.reserve(original.components_.size());
    copy->tag = original.tag;
    copy->active_ = original.active_;
    copy->transform().set_local_position(original.transform().local_position());
    copy->transform().set_local_rotation(original.transform().local_rotation());
    copy->transform().set_local_scale(original.transform().local_scale());
    map.add(&original, copy);
    for (const auto& c : original.components_) {
        if (c->destroying_)
            continue;
        Component* cc = copy->add_component(c->class_info());
        cc->enabled = c->enabled;
        map.add(static_cast<const Component*>(c.get()), cc);
        copy_pairs_.emplace_back(c.get(), cc);
    }
    for (Object* child : original.transform().children())
        if (!child->destroying_)
            copy_tree(*child, &copy->transform());
    return copy;
}

Object* Scene::instantiate(const Object& original, Transform* parent) {
    begin_batch();
    copy_map_->clear();
    copy_pairs_.clear();
    Object* root = copy_tree(original, parent);
    if (parent == nullptr) {
        // A copy of a child keeps its world placement, as if detached from the original's parent.
        root->transform().set_position(original.transform().position());
        root->transform().set_rotation(original.transform().rotation());
        root->transform().set_local_scale(original.transform().lossy_scale());
    }
    for (auto& [src, dst] : copy_pairs_)
        copy_fields(src->class_info().fields(), dst, src, *copy_map_);
    end_batch();
    return root;
}

Object* Scene::instantiate(const Object& original, const Vec3& position, const Quat& rotation) {
    // Placed before any awake() runs, so a copy's components see where they stand.
    begin_batch();
    Object* root = instantiate(original, nullptr);
    root->transform().set_position(position);
    root->transform().set_rotation(rotation);
    end_batch();
    return root;
}

void Scene::destroy(Object& object) {
    if (object.destroying_)
        return;
    destroy_queue_.emplace_back(&object);
}

void Scene::destroy(Object& object, float delay) {
    if (delay <= 0.0f) {
        destroy(object);
        return;
    }
    scheduler_.destroy_later(object, core_->time() + double(delay));
}

void Scene::destroy(Component& component) {
    if (!component.destroying_)
        component_destroy_queue_.emplace_back(&component);
}

void Scene::destroy(Component& component, float delay) {
    if (delay <= 0.0f) {
        destroy(component);
        return;
    }
    scheduler_.destroy_later(component, core_->time() + double(delay));
}

void Scene::destroy_immediate(Object& object) {
    if (!object.destroying_)
        remove_now(object);
}

void Scene::remove_component_now(Component& c) {
    if (c.destroying_)
        return;
    // The walks' lists keep the pointer until the flush; the flag makes them pass it by.
    // Its pending calls lapse: their handle is empty from here on.
    c.destroying_ = true;
    if (c.awoken_)
        run_hook(c, "on_destroy", [&] { c.on_destroy(); });
    c.pool_->remove(c.handle_);
    auto& list = c.object().components_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &c; });
    if (it != list.end()) {
        component_graveyard_.push_back(std::move(*it));
        list.erase(it);
    }
}

void Scene::remove_now(Object& o) {
    o.destroying_ = true;
    o.transform().set_parent(nullptr, false);
    // Children are detached one by one so that the hierarchy stays consistent for on_destroy.
    while (!o.transform().children_.empty()) {
        Object* child = o.transform().children_.front();
        child->destroying_ = true;
        remove_now(*child);
    }
    for (auto& c : o.components_) {
        if (c->destroying_)
            continue;
        c->destroying_ = true;
        if (c->awoken_)
            run_hook(*c, "on_destroy", [&] { c->on_destroy(); });
        c->pool_->remove(c->handle_);
    }
    o.pool_->remove(o.handle_);
    if (o.slot_ < objects_.size() && objects_[o.slot_].get() == &o)
        graveyard_.push_back(std::move(objects_[o.slot_]));
}

void Scene::report_hook_failure(Component& c, const char* hook, const char* what) {
    core_->log().error(c.class_name() + "." + hook + " on " + c.object().path() + ": " + what);
}

Object* Scene::find(std::string_view name_or_path) const {
    if (name_or_path.find('/') != std::string_view::npos) {
        Object* o = find_path(name_or_path);
        return o != nullptr && o->active_in_hierarchy() ? o : nullptr;
    }
    for (const auto& o : objects_)
        if (o && !o->destroying_ && o->name == name_or_path && o->active_in_hierarchy())
            return o.get();
    return nullptr;
}

Object* Scene::find_path(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (const auto& o : objects_) {
        if (!o || o->destroying_ || o->transform().parent() != nullptr || o->name != first)
            continue;
        if (slash == std::string_view::npos)
            return o.get();
        if (Transform* t = o->transform().find(path.substr(slash + 1)))
            return &t->object();
    }
    return nullptr;
}

std::vector<Object*> Scene::find_with_tag(std::string_view tag) const {
    std::vector<Object*> out;
    for (const auto& o : objects_)
        if (o && !o->destroying_ && o->tag == tag && o->active_in_hierarchy())
            out.push_back(o.get());
    return out;
}

std::vector<Object*> Scene::roots() const {
    std::vector<Object*> out;
    for (const auto& o : objects_)
        if (o && !o->destroying_ && o->transform().parent() == nullptr)
            out.push_back(o.get());
    return out;
}

Component* Scene::find_component(std::string_view class_name) const {
    for (Component* c : order_)
        if (!c->destroying_ && c->class_name() == class_name && c->object().active_in_hierarchy())
            return c;
    return nullptr;
}

std::vector<Component*> Scene::components() const {
    std::vector<Component*> out;
    for (Component* c : order_)
        if (!c->destroying_)
            out.push_back(c);
    return out;
}

void Scene::start_pending() {
    if (!runs_)
        return;
    // Indexes, not iterators: start() may create components, which start in this same pass.
    for (size_t i = 0; i < ticking_.size(); ++i) {
        Component* c = ticking_[i];
        if (c->destroying_ || c->started_ || !c->awoken_ || !c->is_active())
            continue;
        c->started_ = true;
        run_hook(*c, "start", [&] { c->start(); });
    }
}

void Scene::update_all() {
    if (!runs_)
        return;
    // Components created during this walk get their first update next frame, after start().
    size_t count = ticking_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = ticking_[i];
        if (c->destroying_ || !c->started_ || !c->is_active())
            continue;
        run_hook(*c, "update", [&] { c->update(); });
    }
}

void Scene::compact() {
    if (graveyard_.empty() && component_graveyard_.empty())
        return;
    auto gone = [](const Component* c) { return c->destroying_; };
    std::erase_if(order_, gone);
    std::erase_if(ticking_, gone);
    if (graveyard_.empty())
        return;
    std::erase_if(objects_, [](const auto& p) { return p == nullptr; });
    for (size_t i = 0; i < objects_.size(); ++i)
        objects_[i]->slot_ = i;
}

void Scene::flush_destroyed() {
    // Destroys queued by on_destroy hooks are flushed in the same pass.
    while (!destroy_queue_.empty() || !component_destroy_queue_.empty()) {
        std::vector<Ref<Object>> objects;
        objects.swap(destroy_queue_);
        std::vector<Ref<Component>> comps;
        comps.swap(component_destroy_queue_);
        for (Ref<Component>& r : comps)
            if (Component* c = r.get())
                remove_component_now(*c);
        for (Ref<Object>& r : objects)
            if (Object* o = r.get(); o != nullptr && !o->destroying_)
                remove_now(*o);
    }
    compact();
    graveyard_.clear();
    component_graveyard_.clear();
}

} // namespace engine
