// Scene: creation, instance copies, the three destroy timings and the per-frame walks.
// Nothing is freed while the world is walked: removal takes an object out of every lookup and
// handle at once and parks its memory until flush_destroyed().
#include "engine/core/scene.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/physics/physics_world.h"

namespace engine {

Scene::Scene(Engine& engine, int build_index, bool runs)
    : engine_(&engine), build_index_(build_index), runs_(runs),
      copy_map_(std::make_unique<CopyMap>()) {}

Scene::~Scene() {
    // Every on_destroy runs while all objects still exist; then everything is freed.
    pool_limit_ = 0;
    for (auto& o : objects_)
        if (o && !o->destroying_)
            if (o->transform().parent() == nullptr)
                remove_now(*o);
    parking_.clear();
    parking_nodes_.clear();
    pools_.clear();
    graveyard_.clear();
    component_graveyard_.clear();
    objects_.clear();
    physics_.reset();
}

namespace {
uint64_t pool_key(Handle h) {
    return uint64_t(h.index) << 32 | h.generation;
}
} // namespace

size_t Scene::parked_objects() const {
    size_t n = 0;
    for (const auto& [key, pool] : pools_)
        n += pool.shells.size();
    return n;
}

PhysicsWorld& Scene::physics() {
    if (!physics_)
        physics_ = std::make_unique<PhysicsWorld>(*this);
    return *physics_;
}

Object* Scene::create_object(std::string name, Transform* parent) {
    return adopt(std::make_unique<Object>(*this, std::move(name)), parent);
}

Object* Scene::adopt(std::unique_ptr<Object> object, Transform* parent) {
    Object* raw = object.get();
    raw->pool_ = &engine_->handles();
    raw->handle_ = raw->pool_->add(raw);
    raw->slot_ = objects_.size();
    objects_.push_back(std::move(object));
    if (parent != nullptr)
        raw->transform().set_parent(parent, false);
    return raw;
}

void Scene::register_component(Component& c) {
    c.pool_ = &engine_->handles();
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

Object* Scene::make_object(const std::string& name, Transform* parent, Spares& spares) {
    if (spares.next == spares.end)
        return create_object(name, parent);
    std::unique_ptr<Object> shell = std::move(*spares.next++);
    shell->clear_for_reuse(name);
    return adopt(std::move(shell), parent);
}

Object* Scene::copy_tree(const Object& original, Transform* parent, Spares& spares) {
    CopyMap& map = *copy_map_;
    Object* copy = make_object(original.name, parent, spares);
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
            copy_tree(*child, &copy->transform(), spares);
    return copy;
}

Scene::Pool* Scene::pool_with_tree(const Object& original) {
    auto it = pools_.find(pool_key(original.handle()));
    if (it == pools_.end())
        return nullptr;
    Pool& pool = it->second;
    return pool.tree_size > 0 && pool.shells.size() >= pool.tree_size ? &pool : nullptr;
}

Object* Scene::instantiate(const Object& original, Transform* parent) {
    begin_batch();
    // The template store's scene is the one that never runs.
    bool from_template = &original.scene() != this && !original.scene().runs();
    Pool* pool = from_template ? pool_with_tree(original) : nullptr;
    Spares spares;
    if (pool != nullptr) {
        spares.end = pool->shells.data() + pool->shells.size();
        spares.next = spares.end - pool->tree_size;
        ++reused_copies_;
    }
    copy_map_->clear();
    copy_pairs_.clear();
    Object* root = copy_tree(original, parent, spares);
    if (pool != nullptr)
        pool->shells.resize(pool->shells.size() - pool->tree_size);
    if (from_template)
        root->copy_of_ = original.handle();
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
    scheduler_.destroy_later(object, engine_->time() + double(delay));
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
    scheduler_.destroy_later(component, engine_->time() + double(delay));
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

namespace {
// Whether `copy` has the object tree of `original`, listing the copy's objects depth first.
bool same_shape(Object& copy, const Object& original, std::vector<Object*>& nodes) {
    nodes.push_back(&copy);
    const auto& mine = copy.transform().children();
    size_t i = 0;
    for (Object* child : original.transform().children()) {
        if (child->destroying())
            continue;
        if (i >= mine.size() || !same_shape(*mine[i], *child, nodes))
            return false;
        ++i;
    }
    return i == mine.size();
}
} // namespace

void Scene::begin_parking(Object& root) {
    auto* original = static_cast<Object*>(engine_->handles().get(root.copy_of_));
    if (pool_limit_ == 0 || original == nullptr)
        return;
    size_t first = parking_nodes_.size();
    bool ok = same_shape(root, *original, parking_nodes_);
    for (size_t i = first; ok && i < parking_nodes_.size(); ++i)
        ok = parking_nodes_[i]->parking_ == 0; // not already in another copy's record
    if (!ok) {
        parking_nodes_.resize(first);
        return;
    }
    parking_.push_back(
        Parking{root.copy_of_, uint32_t(first), uint32_t(parking_nodes_.size() - first)});
    for (size_t i = first; i < parking_nodes_.size(); ++i) {
        parking_nodes_[i]->parking_ = uint32_t(parking_.size());
        parking_nodes_[i]->park_index_ = uint32_t(i);
    }
}

void Scene::park_removed_copies() {
    if (parking_.empty())
        return;
    // Every listed object is still in memory here: live, in the graveyard, or moved below.
    for (Object* n : parking_nodes_)
        n->parking_ = 0;
    parking_shells_.resize(parking_nodes_.size());
    for (auto& shell : graveyard_) {
        size_t i = shell ? shell->park_index_ : parking_nodes_.size();
        if (i < parking_nodes_.size() && parking_nodes_[i] == shell.get())
            parking_shells_[i] = std::move(shell);
    }
    for (const Parking& p : parking_) {
        auto first = parking_shells_.begin() + p.first;
        auto last = first + p.count;
        // A copy that lost an object to a hook (moved out of the tree in an on_destroy) is freed
        // as usual.
        bool whole = std::all_of(first, last, [](const auto& shell) { return shell != nullptr; });
        Pool& pool = pools_[pool_key(p.of)];
        if (pool.shells.empty())
            pool.tree_size = p.count;
        if (!whole || p.count != pool.tree_size || pool.shells.size() + p.count > pool_limit_)
            continue; // freed with the scratch
        for (auto it = first; it != last; ++it) {
            (*it)->components_.clear(); // a reused copy gets fresh components
            pool.shells.push_back(std::move(*it));
        }
    }
    parking_shells_.clear();
    parking_nodes_.clear();
    parking_.clear();
}

void Scene::remove_now(Object& o) {
    if (o.copy_of_.index != 0 && o.parking_ == 0)
        begin_parking(o);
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
    engine_->log().error(c.class_name() + "." + hook + " on " + c.object().path() + ": " + what);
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
    park_removed_copies();
    graveyard_.clear();
    component_graveyard_.clear();
}

} // namespace engine
