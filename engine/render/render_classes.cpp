// Registers the drawn components under the names scene files use, and what a scripted run's
// "print" shows of them.
#include "engine/render/render_classes.h"

#include <nlohmann/json.hpp>

#include "engine/render/camera.h"
#include "engine/render/text_mesh.h"
#include "engine/render/voxel_box.h"
#include "engine/render/voxel_model.h"

namespace engine {

void register_render_classes(ClassRegistry& registry) {
    registry.add<VoxelBox>("VoxelBox");
    registry.add<VoxelModel>("VoxelModel");
    registry.add<Camera>("Camera");
    registry.add<Light>("Light");
    registry.add<TextMesh>("TextMesh");
}

void Light::inspect(nlohmann::json& out) const {
    out["light"] = {{"color", FieldTraits<Color>::save(color)}, {"intensity", intensity}};
}

void VoxelModel::inspect(nlohmann::json& out) const {
    out["model"] = {{"file", file}, {"index", index}, {"scale", scale}};
}

void TextMesh::inspect(nlohmann::json& out) const {
    out["text"] = text;
    out["color"] = FieldTraits<Color>::save(color);
}

} // namespace engine
