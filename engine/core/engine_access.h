// Lets Object::add_component<T> register a class on first use without object.h including the
// whole engine.
#pragma once

#include "engine/core/class_registry.h"

namespace engine {

ClassRegistry& registry_of(Scene& scene);

template <typename T> const ClassInfoBase& Object::class_info() {
    return registry_of(*scene_).get<T>();
}

} // namespace engine
