// Registers the physics component classes under the names scene files use.
#pragma once

namespace engine {
class ClassRegistry;
void register_physics_classes(ClassRegistry& registry);
} // namespace engine
