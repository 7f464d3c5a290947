// A drawn voxel model: one model of a .vox file in assets/models/, `scale` world units a voxel
// (before the object's own scale), its bounding box centred on `center` in the object's local
// units like a VoxelBox's, its colours multiplied by `tint`. Characters, props and treasures are
// made of them; the mesh is built and uploaded once per file and index, however many copies draw.
#pragma once

#include <string>

#include "engine/core/class_registry.h"
#include "engine/core/component.h"
#include "engine/math/types.h"

namespace engine {

class VoxelModel : public Component {
public:
    std::string file;  // a name in assets/models/, e.g. "swordsman.vox"
    int32_t index = 0; // which model of the file, from 0
    float scale = 0.1f;
    Vec3 center{0.0f};
    Color tint{1.0f, 1.0f, 1.0f, 1.0f}; // alpha 0 hides the model; models are otherwise opaque

    static void describe(ClassInfo<VoxelModel>& c) {
        c.field("file", &VoxelModel::file)
            .field("index", &VoxelModel::index)
            .field("scale", &VoxelModel::scale)
            .field("center", &VoxelModel::center)
            .field("tint", &VoxelModel::tint);
    }
    void inspect(nlohmann::json& out) const override;
};

} // namespace engine
