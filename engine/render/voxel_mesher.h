// Turns a voxel model into a triangle mesh once, when it is first drawn: only faces between a
// filled voxel and an empty one are kept, and coplanar neighbouring faces of the same colour and
// the same corner shading are merged into one quad (greedy meshing). Each corner carries a little
// ambient occlusion from the voxels around it, so creases and corners read darker.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/assets/vox_model.h"
#include "engine/math/types.h"

namespace engine {

// Voxels in the engine's axes (y up), one palette index a cell, 0 for empty.
struct VoxelGrid {
    int size_x = 0, size_y = 0, size_z = 0;
    std::vector<uint8_t> cells; // x fastest, then z, then y

    VoxelGrid(int sx, int sy, int sz)
        : size_x(sx), size_y(sy), size_z(sz), cells(size_t(sx) * size_t(sy) * size_t(sz), 0) {}
    bool inside(int x, int y, int z) const {
        return x >= 0 && y >= 0 && z >= 0 && x < size_x && y < size_y && z < size_z;
    }
    uint8_t at(int x, int y, int z) const {
        return inside(x, y, z) ? cells[index(x, y, z)] : uint8_t(0);
    }
    void set(int x, int y, int z, uint8_t color) { cells[index(x, y, z)] = color; }

private:
    size_t index(int x, int y, int z) const {
        return (size_t(y) * size_t(size_z) + size_t(z)) * size_t(size_x) + size_t(x);
    }
};

// A .vox model in the engine's axes: the file's x stays x, its up axis z becomes y and its y
// becomes z, so the side the editor shows from the front (its -y) is the model's -z, the way a
// character faces.
VoxelGrid grid_from_vox(const VoxModel& model);

struct MeshVertex {
    Vec3 position; // voxel units, the grid's centre at the origin
    Vec3 normal;   // the face's, a unit axis
    uint8_t color[4];
    float occlusion; // 1 open, down to kOcclusionFloor in a corner closed on both sides
};

struct VoxelMesh {
    std::vector<MeshVertex> vertices; // four a quad
    std::vector<uint32_t> indices;    // six a quad
    Vec3 size{0.0f};                  // the grid's size in voxels
    size_t quad_count() const { return indices.size() / 6; }
};

inline constexpr float kOcclusionFloor = 0.55f;

VoxelMesh mesh_voxels(const VoxelGrid& grid, const std::array<VoxRgba, 256>& palette);
// The same surface with neither colours nor corner shading, merged into the fewest quads: for
// passes that need only the shape, such as a shadow map's depth.
VoxelMesh mesh_voxel_shape(const VoxelGrid& grid);

} // namespace engine
