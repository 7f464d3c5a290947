// The bare shape of a voxel model, meshed for depth-only passes: the same surface as the drawn
// mesh in the fewest quads, whatever the colours and corner shading.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/voxel_mesher.h"

using namespace engine;

namespace {

std::array<VoxRgba, 256> palette() {
    std::array<VoxRgba, 256> p{};
    p[1] = {255, 0, 0, 255};
    p[2] = {0, 255, 0, 255};
    return p;
}

// The smallest and largest corner of a mesh, in voxels.
std::pair<Vec3, Vec3> bounds(const VoxelMesh& m) {
    Vec3 lo(1e9f), hi(-1e9f);
    for (const MeshVertex& v : m.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    return {lo, hi};
}

TEST(VoxelShape, ABlockOfManyColoursIsSixQuads) {
    VoxelGrid grid(4, 3, 2);
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 3; ++y)
            for (int z = 0; z < 2; ++z)
                grid.set(x, y, z, uint8_t((x + y + z) % 2 + 1)); // a checkerboard of two colours
    const VoxelMesh drawn = mesh_voxels(grid, palette());
    const VoxelMesh shape = mesh_voxel_shape(grid);
    EXPECT_GT(drawn.quad_count(), 6u);
    EXPECT_EQ(shape.quad_count(), 6u);
    EXPECT_EQ(bounds(shape), bounds(drawn));
    EXPECT_EQ(shape.size, drawn.size);
}

TEST(VoxelShape, CreasesDoNotSplitTheShapeAndHolesStay) {
    // An L of one colour, whose inner crease shades the drawn mesh's corners, beside a voxel
    // standing apart.
    VoxelGrid grid(5, 3, 1);
    for (int x = 0; x < 3; ++x)
        grid.set(x, 0, 0, 1);
    for (int y = 1; y < 3; ++y)
        grid.set(0, y, 0, 1);
    grid.set(4, 0, 0, 2);
    const VoxelMesh drawn = mesh_voxels(grid, palette());
    const VoxelMesh shape = mesh_voxel_shape(grid);
    EXPECT_LT(shape.quad_count(), drawn.quad_count());
    EXPECT_TRUE(std::all_of(shape.vertices.begin(), shape.vertices.end(),
                            [](const MeshVertex& v) { return v.occlusion == 1.0f; }));
    // The gap between the L and the lone voxel (x 3..4 in voxels) is not covered: no quad of the
    // shape spans it.
    for (size_t q = 0; q < shape.quad_count(); ++q) {
        float lo = 1e9f, hi = -1e9f;
        for (int k = 0; k < 6; ++k) {
            const float x = shape.vertices[shape.indices[q * 6 + size_t(k)]].position.x + 2.5f;
            lo = std::min(lo, x);
            hi = std::max(hi, x);
        }
        EXPECT_FALSE(lo < 3.5f && hi > 3.5f) << "a quad spans the gap";
    }
    EXPECT_EQ(bounds(shape), bounds(drawn));
}

} // namespace
