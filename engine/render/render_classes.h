// Registers the render components (VoxelBox, Camera, Light, TextMesh) with the class registry.
#pragma once

namespace engine {
class ClassRegistry;
void register_render_classes(ClassRegistry& registry);
} // namespace engine
