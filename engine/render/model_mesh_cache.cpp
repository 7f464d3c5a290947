// Reading, meshing and uploading voxel models, once each.
#include "engine/render/model_mesh_cache.h"

#include <cstddef>

#include "engine/assets/vox_reader.h"
#include "engine/core/log.h"
#include "engine/render/model_instance.h"
#include "engine/render/voxel_mesher.h"

namespace engine {

namespace {

// `offset` is in bytes from the start of the buffer bound to GL_ARRAY_BUFFER. The bound VAO
// records that buffer during this call, so both must be bound beforehand.
void point_attribute(const GlApi& gl, unsigned location, int components, unsigned type,
                     bool normalized, size_t stride, size_t offset) {
    gl.EnableVertexAttribArray(location);
    gl.VertexAttribPointer(location, components, type, normalized ? GL_TRUE : GL_FALSE,
                           GLsizei(stride), reinterpret_cast<const void*>(offset));
}

} // namespace

// The dots are matched anywhere in the name, so "a..b.vox" is refused as well as "../a.vox".
bool safe_model_name(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find("..") == std::string::npos;
}

ModelMeshCache::ModelMeshCache(const GlApi& gl, std::filesystem::path folder,
                               unsigned instance_buffer, Log& log)
    : gl_(gl), folder_(std::move(folder)), instance_buffer_(instance_buffer), log_(log) {}

// Needs the GL context still current and `gl_` still alive. The instance buffer is left alone: it
// was passed in by its owner.
ModelMeshCache::~ModelMeshCache() {
    for (auto& [name, by_index] : meshes_) {
        for (auto& [index, mesh] : by_index) {
            if (!mesh)
                continue;
            for (GpuModelMesh::Part* part : {&mesh->drawn, &mesh->shape}) {
                gl_.DeleteBuffers(1, &part->index_buffer);
                gl_.DeleteBuffers(1, &part->vertex_buffer);
                gl_.DeleteVertexArrays(1, &part->vao);
            }
        }
    }
}

// A drawn part and its shape count as one mesh; null entries, kept for models that failed, are
// left out.
size_t ModelMeshCache::mesh_count() const {
    size_t n = 0;
    for (const auto& [name, by_index] : meshes_)
        for (const auto& [index, mesh] : by_index)
            n += mesh ? 1 : 0;
    return n;
}

// A null found in the map is an answer too, and is returned without a retry. Entries are never
// removed and each mesh has its own allocation, so a returned pointer holds until the cache is
// destroyed.
const GpuModelMesh* ModelMeshCache::get(const std::string& name, int index) {
    auto file_it = meshes_.find(name);
    if (file_it != meshes_.end()) {
        auto it = file_it->second.find(index);
        if (it != file_it->second.end())
            return it->second.get();
    }
    std::unique_ptr<GpuModelMesh> mesh;
    if (const VoxFile* vox = file(name)) {
        if (index >= 0 && size_t(index) < vox->models.size())
            mesh = upload(*vox, index);
        else
            log_.error("model " + name + " has no model " + std::to_string(index) + " (it has " +
                       std::to_string(vox->models.size()) + ")");
    }
    // Failures are stored as null here as well, which is what keeps the errors above from being
    // logged on every frame.
    return meshes_[name].emplace(index, std::move(mesh)).first->second.get();
}

// One entry per name serves all its indices, so asking for models 0 and 1 of a file parses it
// once.
const VoxFile* ModelMeshCache::file(const std::string& name) {
    auto it = files_.find(name);
    if (it != files_.end())
        return it->second.get();
    std::unique_ptr<VoxFile> vox;
    if (!safe_model_name(name)) {
        log_.error("model file name refused: \"" + name + "\"");
    } else {
        try {
            vox = std::make_unique<VoxFile>(read_vox_file(folder_ / name));
        } catch (const VoxFormatError& e) {
            log_.error(std::string("model not loaded: ") + e.what());
        }
    }
    return files_.emplace(name, std::move(vox)).first->second.get();
}

// `index` must already be in range, as get() checks. Both parts come from one grid, so the depth
// shape matches the drawn surface.
std::unique_ptr<GpuModelMesh> ModelMeshCache::upload(const VoxFile& vox, int index) {
    const VoxelGrid grid = grid_from_vox(vox.models[size_t(index)]);
    const VoxelMesh mesh = mesh_voxels(grid, vox.palette);
    auto gpu = std::make_unique<GpuModelMesh>();
    gpu->size = mesh.size;
    gpu->drawn = upload_part(mesh);
    gpu->shape = upload_part(mesh_voxel_shape(grid));
    return gpu;
}

GpuModelMesh::Part ModelMeshCache::upload_part(const VoxelMesh& mesh) {
    GpuModelMesh::Part part;
    part.index_count = int(mesh.indices.size());
    gl_.GenVertexArrays(1, &part.vao);
    gl_.GenBuffers(1, &part.vertex_buffer);
    gl_.GenBuffers(1, &part.index_buffer);
    // Bound before the buffers because the VAO remembers the element buffer bound while it is
    // current, and drawing relies on that.
    gl_.BindVertexArray(part.vao);
    gl_.BindBuffer(GL_ARRAY_BUFFER, part.vertex_buffer);
    gl_.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.vertices.size() * sizeof(MeshVertex)),
                   mesh.vertices.data(), GL_STATIC_DRAW);
    gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, part.index_buffer);
    gl_.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices.size() * sizeof(uint32_t)),
                   mesh.indices.data(), GL_STATIC_DRAW);
    using namespace model_attrib;
    const size_t stride = sizeof(MeshVertex);
    point_attribute(gl_, kPosition, 3, GL_FLOAT, false, stride, offsetof(MeshVertex, position));
    point_attribute(gl_, kNormal, 3, GL_FLOAT, false, stride, offsetof(MeshVertex, normal));
    // Normalized, so a colour byte of 255 reaches the shader as 1.0.
    point_attribute(gl_, kColor, 4, GL_UNSIGNED_BYTE, true, stride, offsetof(MeshVertex, color));
    point_attribute(gl_, kOcclusion, 1, GL_FLOAT, false, stride, offsetof(MeshVertex, occlusion));
    // The attributes above have already captured the vertex buffer, so rebinding moves only the
    // instance attributes that follow to the shared buffer.
    gl_.BindBuffer(GL_ARRAY_BUFFER, instance_buffer_);
    point_model_instances(gl_, 0);
    // A divisor of 1 steps the four matrix columns and the tint (locations 4 to 8) once per
    // instance instead of per vertex. The VAO keeps it when the attributes are pointed elsewhere
    // later.
    for (unsigned i = 0; i < 5; ++i)
        gl_.VertexAttribDivisor(kModel0 + i, 1);
    // Unbound so that a later element buffer binding cannot replace this mesh's indices.
    gl_.BindVertexArray(0);
    return part;
}

} // namespace engine
