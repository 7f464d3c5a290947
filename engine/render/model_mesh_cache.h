// The meshes of voxel models on the GPU, by file and model index: each file is read once, each
// model meshed and uploaded once, on first use, and kept for the renderer's life. A file or model
// that cannot be had is logged once and then skipped without another look at the disk.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/assets/vox_model.h"
#include "engine/math/types.h"
#include "engine/render/gl_api.h"
#include "engine/render/voxel_mesher.h"

namespace engine {

class Log;

// The vertex attribute locations every model VAO uses; a caller's shader for model geometry
// (a shadow map's depth pass) binds its inputs to the same ones.
namespace model_attrib {
inline constexpr unsigned kPosition = 0, kNormal = 1, kColor = 2, kOcclusion = 3;
inline constexpr unsigned kModel0 = 4; // four columns, 4..7
inline constexpr unsigned kTint = 8;
} // namespace model_attrib

struct GpuModelMesh {
    struct Part {
        unsigned vao = 0, vertex_buffer = 0, index_buffer = 0;
        int index_count = 0;
    };
    Part drawn;      // colours and corner shading
    Part shape;      // the same surface in the fewest quads, for depth only
    Vec3 size{0.0f}; // in voxels, engine axes
};

class ModelMeshCache {
public:
    // `instance_buffer` is bound into every mesh's VAO as the source of the per-instance
    // attributes; the renderer points them at each mesh's part of it before drawing.
    ModelMeshCache(const GlApi& gl, std::filesystem::path folder, unsigned instance_buffer,
                   Log& log);
    ~ModelMeshCache();
    ModelMeshCache(const ModelMeshCache&) = delete;
    ModelMeshCache& operator=(const ModelMeshCache&) = delete;

    // Null when the model cannot be drawn (refused name, missing or broken file, no such index).
    const GpuModelMesh* get(const std::string& file, int index);
    size_t mesh_count() const;

private:
    const VoxFile* file(const std::string& name);
    std::unique_ptr<GpuModelMesh> upload(const VoxFile& vox, int index);
    GpuModelMesh::Part upload_part(const VoxelMesh& mesh);

    const GlApi& gl_;
    std::filesystem::path folder_;
    unsigned instance_buffer_;
    Log& log_;
    std::map<std::string, std::unique_ptr<VoxFile>> files_; // null: could not be read
    // By file, then index; looked up without copying the name, so a steady frame allocates
    // nothing. Null: that model cannot be drawn.
    std::map<std::string, std::map<int, std::unique_ptr<GpuModelMesh>>, std::less<>> meshes_;
};

// Whether a model file name stays inside the models folder: no separators, no "..".
bool safe_model_name(const std::string& name);

} // namespace engine
