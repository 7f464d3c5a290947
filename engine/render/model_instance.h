// One drawn copy of a voxel model: its matrix (object, centre, voxel scale, the mesh's centre
// moved to the origin) and tint, as the instance buffer holds it.
#pragma once

#include <cstddef>

#include "engine/math/types.h"
#include "engine/render/gl_api.h"

namespace engine {

struct ModelInstance {
    Mat4 model;
    Color tint;
};

// Points the per-instance attributes (model matrix, tint) of the bound VAO at the bound array
// buffer, starting `first` instances in.
void point_model_instances(const GlApi& gl, size_t first);

} // namespace engine
