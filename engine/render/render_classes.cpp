#include "engine/render/render_classes.h"

#include "engine/render/camera.h"
#include "engine/render/voxel_box.h"

namespace engine {

void register_render_classes(ClassRegistry& registry) {
    registry.add<VoxelBox>("VoxelBox");
    registry.add<Camera>("Camera");
    registry.add<Light>("Light");
}

} // namespace engine
