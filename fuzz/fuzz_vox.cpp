// The .vox reader and the mesher on what it returns. Any bytes are either refused with
// VoxFormatError or give models whose voxels lie inside their size; each such model meshes into
// quads that stay inside its box and cover exactly its faces between filled and empty voxels.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/assets/vox_reader.h"
#include "engine/render/voxel_mesher.h"

namespace {

// Bigger grids are read but not meshed: meshing a model of 256 voxels a side takes seconds under
// the sanitizers and finds nothing that a smaller one does not.
constexpr size_t kMaxMeshedCells = size_t(1) << 16;

size_t exposed_faces(const engine::VoxelGrid& g) {
    size_t faces = 0;
    const int steps[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int y = 0; y < g.size_y; ++y)
        for (int z = 0; z < g.size_z; ++z)
            for (int x = 0; x < g.size_x; ++x)
                if (g.at(x, y, z) != 0)
                    for (const auto& s : steps)
                        faces += g.at(x + s[0], y + s[1], z + s[2]) == 0 ? 1 : 0;
    return faces;
}

void check_mesh(const engine::VoxelGrid& grid, const engine::VoxelMesh& mesh) {
    if (mesh.vertices.size() != mesh.quad_count() * 4 || mesh.indices.size() % 6 != 0)
        abort();
    for (uint32_t i : mesh.indices)
        if (i >= mesh.vertices.size())
            abort();
    const engine::Vec3 half = mesh.size * 0.5f;
    double area = 0.0;
    for (size_t q = 0; q < mesh.vertices.size() / 4; ++q) {
        engine::Vec3 lo(1e9f), hi(-1e9f);
        for (size_t k = 0; k < 4; ++k) {
            const engine::MeshVertex& v = mesh.vertices[q * 4 + k];
            for (int a = 0; a < 3; ++a)
                if (!(std::fabs(v.position[a]) <= half[a] + 1e-4f))
                    abort();
            if (!(v.occlusion >= engine::kOcclusionFloor - 1e-6f && v.occlusion <= 1.0f + 1e-6f))
                abort();
            if (std::fabs(std::fabs(v.normal.x) + std::fabs(v.normal.y) + std::fabs(v.normal.z) -
                          1.0f) > 1e-6f)
                abort();
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        const engine::Vec3 extent = hi - lo;
        const engine::Vec3 n = glm::abs(mesh.vertices[q * 4].normal);
        // A face is flat across its normal; its area is the product of the other two sides.
        if (std::fabs(glm::dot(extent, n)) > 1e-4f)
            abort();
        area += n.x > 0.5f   ? double(extent.y) * extent.z
                : n.y > 0.5f ? double(extent.x) * extent.z
                             : double(extent.x) * extent.y;
    }
    if (std::fabs(area - double(exposed_faces(grid))) > 0.5)
        abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::VoxFile file;
    try {
        file = engine::read_vox(std::span<const uint8_t>(data, size));
    } catch (const engine::VoxFormatError&) {
        return 0;
    }
    if (file.models.empty())
        abort();
    for (const engine::VoxModel& m : file.models) {
        if (m.size_x < 1 || m.size_y < 1 || m.size_z < 1 || m.size_x > 256 || m.size_y > 256 ||
            m.size_z > 256)
            abort();
        for (const engine::Voxel& v : m.voxels)
            if (v.x >= m.size_x || v.y >= m.size_y || v.z >= m.size_z || v.color == 0)
                abort();
        if (size_t(m.size_x) * size_t(m.size_y) * size_t(m.size_z) > kMaxMeshedCells)
            continue;
        const engine::VoxelGrid grid = engine::grid_from_vox(m);
        check_mesh(grid, engine::mesh_voxels(grid, file.palette));
    }
    return 0;
}
