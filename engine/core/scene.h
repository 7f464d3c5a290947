// The set of live objects of one loaded scene (or the engine's template store), in creation order,
// with the per-frame stages that walk them.
#pragma once

#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine_core.h"
#include "engine/core/object.h"
#include "engine/core/scheduler.h"

namespace engine {

class CopyMap;
class PhysicsWorld;

// The per-scene tag of a service type: its address tells one type's slot from another's.
template <typename T> inline constexpr char kSceneServiceTag = 0;

class Scene {
public:
    // A scene that `runs` awakes, starts and updates its components; the template store does not.
    Scene(EngineCore& core, int build_index, bool runs = true);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    Engine& engine() const { return core_->engine(); }
    EngineCore& core() const { return *core_; }
    int build_index() const { return build_index_; }
    bool runs() const { return runs_; }
    // True for a build index that has no scene file: the scene is empty.
    bool missing() const { return missing_; }
    void set_missing(bool m) { missing_ = m; }

    Object* create_object(std::string name, Transform* parent = nullptr);
    // Deep copy of an object tree, from this scene or the template store; references into the
    // copied tree point at the copy.
    Object* instantiate(const Object& original, Transform* parent = nullptr);
    Object* instantiate(const Object& original, const Vec3& position, const Quat& rotation);

    // At the end of the frame.
    void destroy(Object& object);
    void destroy(Object& object, float delay);
    void destroy(Component& component);
    // The component alone goes after `delay` seconds of game time (its object stays); one that
    // is gone by then is skipped. A delay <= 0 means the end of this frame.
    void destroy(Component& component, float delay);
    // Gone from the hierarchy and every handle at once; memory is freed at the end of the frame.
    void destroy_immediate(Object& object);

    // First active object in creation order with this name, or the path "a/b" from a root.
    Object* find(std::string_view name_or_path) const;
    // Any object, active or not, at the path from a root.
    Object* find_path(std::string_view path) const;
    std::vector<Object*> find_with_tag(std::string_view tag) const;
    std::vector<Object*> roots() const;
    const std::vector<std::unique_ptr<Object>>& objects() const { return objects_; }
    template <typename T> T* find_component() const {
        for (Component* c : order_)
            if (!c->destroying() && c->object().active_in_hierarchy())
                if (T* t = dynamic_cast<T*>(c))
                    return t;
        return nullptr;
    }
    // First component of that class name on an active object, in creation order.
    Component* find_component(std::string_view class_name) const;
    std::vector<Component*> components() const;

    // Runs one hook of a component; a failure ends that hook's work and is logged, and the
    // frame goes on.
    template <typename F> void run_hook(Component& c, const char* hook, F&& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            report_hook_failure(c, hook, e.what());
        }
    }

    Scheduler& scheduler() { return scheduler_; }

    // What a room above the core keeps per scene, made from the scene on first use and gone
    // with it, after all its objects: the core holds it without knowing what it is.
    template <typename T> T& service() {
        for (const ServiceSlot& s : services_)
            if (s.tag == &kSceneServiceTag<T>)
                return *static_cast<T*>(s.object.get());
        std::unique_ptr<void, void (*)(void*)> made(
            new T(*this), +[](void* p) { delete static_cast<T*>(p); });
        T& service = *static_cast<T*>(made.get());
        services_.push_back(ServiceSlot{&kSceneServiceTag<T>, std::move(made)});
        return service;
    }
    // The scene's physics world, one of its services; defined by the physics room.
    PhysicsWorld& physics();

    // While a batch is open, new components wait for end_batch() to be awoken, so that a file's
    // or a copy's fields are all in place first.
    void begin_batch() { ++batch_depth_; }
    void end_batch();
    // A file that failed half way: nothing it made is awoken; the caller discards the scene.
    void abandon_batch() {
        batch_depth_ = 0;
        pending_awake_.clear();
    }

    // Frame stages, in the order the engine calls them.
    void start_pending();
    void update_all();
    void flush_destroyed();

private:
    struct ServiceSlot {
        const char* tag;
        std::unique_ptr<void, void (*)(void*)> object;
    };
    friend class Object;
    friend class Component;
    void register_component(Component& c);
    void report_hook_failure(Component& c, const char* hook, const char* what);
    void awake_if_ready(Component& c);
    void awake_subtree(Object& o);
    void remove_now(Object& o);
    void remove_component_now(Component& c);
    // Drops what the flush freed from the walks' lists and renumbers the objects' slots.
    void compact();
    Object* copy_tree(const Object& original, Transform* parent);

    EngineCore* core_;
    int build_index_;
    bool runs_;
    bool missing_ = false;
    int batch_depth_ = 0;
    std::vector<std::unique_ptr<Object>> objects_; // null where removed, until the flush
    // Creation order. A removed component stays listed, flagged destroying, until the flush: a
    // removal costs no search through thousands of entries.
    std::vector<Component*> order_;
    std::vector<Component*> ticking_; // the same, only classes with a start() or update()
    std::vector<Component*> pending_awake_;
    std::vector<Ref<Object>> destroy_queue_;
    std::vector<Ref<Component>> component_destroy_queue_;
    std::vector<std::unique_ptr<Object>> graveyard_;
    std::vector<std::unique_ptr<Component>> component_graveyard_;
    Scheduler scheduler_;
    std::vector<ServiceSlot> services_;
    // Scratch of instantiate(), kept to spare a burst of copies its allocations; no hook runs
    // between filling and reading them.
    std::unique_ptr<CopyMap> copy_map_;
    std::vector<std::pair<const Component*, Component*>> copy_pairs_;
};

} // namespace engine
