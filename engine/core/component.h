// The base of every component: hooks the engine calls, and the services a component reaches
// through its object (scene, store, time, delayed calls by name).
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "engine/core/handle.h"
#include "engine/math/types.h"

namespace engine {

class ClassInfoBase;
class Collider;
class Engine;
class Object;
class Scene;
class Transform;
struct Collision;
struct ControllerHit;

class Component : public Handled {
public:
    virtual ~Component() = default;

    Object& object() const { return *object_; }
    Transform& transform() const;
    Scene& scene() const;
    Engine& engine() const;
    const ClassInfoBase& class_info() const { return *info_; }
    const std::string& class_name() const;

    bool enabled = true;
    bool destroying() const { return destroying_; }
    // Enabled, and its object active in the hierarchy.
    bool is_active() const;

    // Hooks. A derived character overrides update() and calls its base's last.
    virtual void awake() {}
    virtual void start() {}
    virtual void update() {}
    virtual void on_collision_enter(const Collision&) {}
    virtual void on_trigger_enter(Collider&) {}
    virtual void on_controller_hit(const ControllerHit&) {}
    // Called once before the component goes, whatever the reason (object destroyed, scene
    // unloaded).
    virtual void on_destroy() {}

    // Adds what a scripted run shows of this component (text, colour, velocity, ...) to `out`.
    virtual void inspect(nlohmann::json& out) const { (void)out; }

    // Delayed call of one of this class's named operations; throws for an unknown name.
    void invoke(std::string_view op, float delay);
    void cancel_invokes();
    void cancel_invoke(std::string_view op);
    bool is_invoking(std::string_view op) const;

    float time() const;
    float delta_time() const;

private:
    friend class Object;
    friend class Scene;
    Object* object_ = nullptr;
    const ClassInfoBase* info_ = nullptr;
    bool awoken_ = false;
    bool started_ = false;
    bool destroying_ = false;
};

} // namespace engine
