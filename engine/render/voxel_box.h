// A drawn box: the simplest voxel body part. Its size is in the object's local units, centred on
// `center`; characters, props and levels are built from them.
#pragma once

#include "engine/core/class_registry.h"
#include "engine/core/component.h"
#include "engine/math/types.h"

namespace engine {

class VoxelBox : public Component {
public:
    Vec3 size{1.0f};
    Vec3 center{0.0f};
    Color color{0.8f, 0.8f, 0.8f, 1.0f};

    static void describe(ClassInfo<VoxelBox>& c) {
        c.field("size", &VoxelBox::size)
            .field("center", &VoxelBox::center)
            .field("color", &VoxelBox::color);
    }
};

} // namespace engine
