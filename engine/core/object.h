// A scene object: name, tag, active flag, transform and components. Objects live in a Scene,
// which creates and destroys them; everything else refers to them by Ref<Object>.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/transform.h"

namespace engine {

class Scene;
class Engine;

class Object : public Handled {
public:
    Object(Scene& scene, std::string name);
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    ~Object();

    std::string name;
    std::string tag;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }
    Engine& engine() const;

    bool active_self() const { return active_; }
    bool active_in_hierarchy() const;
    void set_active(bool active);
    // Marked for removal (at the end of the frame, or already gone from lookups).
    bool destroying() const { return destroying_; }

    template <typename T> T* add_component() {
        return static_cast<T*>(add_component(class_info<T>()));
    }
    Component* add_component(const ClassInfoBase& info);
    template <typename T> T* get_component() const {
        for (const auto& c : components_)
            if (!c->destroying_)
                if (T* t = dynamic_cast<T*>(c.get()))
                    return t;
        return nullptr;
    }
    template <typename T> std::vector<T*> get_components() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (!c->destroying_)
                if (T* t = dynamic_cast<T*>(c.get()))
                    out.push_back(t);
        return out;
    }
    // This object first, then its descendants depth first.
    template <typename T> T* get_component_in_children() const {
        if (T* t = get_component<T>())
            return t;
        for (Object* child : transform_.children())
            if (T* t = child->get_component_in_children<T>())
                return t;
        return nullptr;
    }
    // This object's first, then its descendants' depth first, inactive ones included.
    template <typename T> std::vector<T*> get_components_in_children() const {
        std::vector<T*> out = get_components<T>();
        for (Object* child : transform_.children())
            for (T* t : child->get_components_in_children<T>())
                out.push_back(t);
        return out;
    }
    Component* get_component(const std::string& class_name) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // The path from the scene's roots, "a/b/c".
    std::string path() const;

private:
    friend class Scene;
    template <typename T> const ClassInfoBase& class_info();
    Scene* scene_;
    Transform transform_;
    bool active_ = true;
    bool destroying_ = false;
    size_t slot_ = 0; // index in the scene's object list, renumbered at each flush
    std::vector<std::unique_ptr<Component>> components_;
};

} // namespace engine

#include "engine/core/engine_access.h"
