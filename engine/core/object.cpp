// Object: components, active flag and paths.
#include "engine/core/object.h"

#include "engine/core/class_registry.h"
#include "engine/core/scene.h"

namespace engine {

Object::Object(Scene& scene, std::string n)
    : name(std::move(n)), scene_(&scene), transform_(*this) {}

Object::~Object() = default;

Engine& Object::engine() const {
    return scene_->engine();
}

bool Object::active_in_hierarchy() const {
    for (const Object* o = this; o != nullptr; o = o->transform_.parent_)
        if (!o->active_)
            return false;
    return true;
}

void Object::set_active(bool active) {
    if (active_ == active)
        return;
    active_ = active;
    // Under an inactive parent this awakes nothing, since awake_subtree() tests the whole chain;
    // the components wait until that parent is activated.
    if (active)
        scene_->awake_subtree(*this);
}

Component* Object::add_component(const ClassInfoBase& info) {
    std::unique_ptr<Component> c = info.create();
    Component* raw = c.get();
    // Both pointers must be set before register_component(), which reads info_ and, outside a
    // batch, may run awake() at once.
    raw->object_ = this;
    raw->info_ = &info;
    // Stored before registration, so an awake() run from there already finds the component through
    // get_component().
    components_.push_back(std::move(c));
    scene_->register_component(*raw);
    return raw;
}

// Compares class_name() for equality, whereas the template overload's dynamic_cast also accepts
// derived classes.
Component* Object::get_component(const std::string& class_name) const {
    for (const auto& c : components_)
        if (!c->destroying_ && c->class_name() == class_name)
            return c.get();
    return nullptr;
}

std::string Object::path() const {
    std::string p = name;
    // For c under b under a, p grows from "c" to "b/c" to "a/b/c".
    for (const Object* o = transform_.parent_; o != nullptr; o = o->transform_.parent_)
        p = o->name + "/" + p;
    return p;
}

// Candidates are tried in the order they were added; null when none matches.
Component* first_component(Object& object, bool (*matches)(Component*)) {
    for (const auto& c : object.components())
        if (!c->destroying() && matches(c.get()))
            return c.get();
    return nullptr;
}

Object* object_of(Component& component) {
    return &component.object();
}

ClassRegistry& registry_of(Scene& scene) {
    return scene.core().classes();
}

} // namespace engine
