// The mesher: hidden faces go, coplanar faces of one colour merge into quads, colours and corner
// shading split the merge, and the file's axes become the engine's.
#include <gtest/gtest.h>

#include <set>

#include "engine/assets/vox_reader.h"
#include "engine/render/voxel_mesher.h"
#include "tests/engine/vox_fixture.h"

using namespace engine;

namespace {

VoxelGrid filled_grid(int x, int y, int z, uint8_t color = 1) {
    VoxelGrid g(x, y, z);
    for (int i = 0; i < x; ++i)
        for (int j = 0; j < y; ++j)
            for (int k = 0; k < z; ++k)
                g.set(i, j, k, color);
    return g;
}

VoxelMesh mesh_of(const VoxelGrid& g) {
    return mesh_voxels(g, vox_default_palette());
}

// How many quads face along each signed axis: +x, -x, +y, -y, +z, -z.
std::array<int, 6> quads_by_normal(const VoxelMesh& m) {
    std::array<int, 6> n{};
    for (size_t q = 0; q < m.quad_count(); ++q) {
        const Vec3 v = m.vertices[q * 4].normal;
        for (int axis = 0; axis < 3; ++axis)
            if (v[axis] != 0.0f)
                ++n[size_t(axis * 2 + (v[axis] > 0 ? 0 : 1))];
    }
    return n;
}

// The summed area of the mesh's quads, in voxel faces.
float face_area(const VoxelMesh& m) {
    float area = 0.0f;
    for (size_t q = 0; q < m.quad_count(); ++q) {
        const MeshVertex* v = &m.vertices[q * 4];
        area +=
            glm::length(glm::cross(v[1].position - v[0].position, v[3].position - v[0].position));
    }
    return area;
}

} // namespace

TEST(VoxelMesher, OneVoxelIsSixQuadsAroundTheOrigin) {
    const VoxelMesh m = mesh_of(filled_grid(1, 1, 1, 7));
    EXPECT_EQ(m.quad_count(), 6u);
    EXPECT_EQ(m.vertices.size(), 24u);
    EXPECT_EQ(quads_by_normal(m), (std::array<int, 6>{1, 1, 1, 1, 1, 1}));
    for (const MeshVertex& v : m.vertices) {
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_EQ(std::abs(v.position[axis]), 0.5f);
        EXPECT_FLOAT_EQ(v.occlusion, 1.0f); // nothing around it
        const VoxRgba c = vox_default_palette()[7];
        EXPECT_EQ(v.color[0], c.r);
        EXPECT_EQ(v.color[2], c.b);
    }
    // Each face's corners lie on its own side.
    for (const MeshVertex& v : m.vertices)
        EXPECT_FLOAT_EQ(glm::dot(v.position, v.normal), 0.5f);
}

TEST(VoxelMesher, ASolidBlockMergesIntoOneQuadASide) {
    for (Vec3 size : {Vec3(2, 2, 2), Vec3(5, 3, 4)}) {
        const VoxelMesh m = mesh_of(filled_grid(int(size.x), int(size.y), int(size.z)));
        EXPECT_EQ(m.quad_count(), 6u);
        EXPECT_EQ(quads_by_normal(m), (std::array<int, 6>{1, 1, 1, 1, 1, 1}));
        for (const MeshVertex& v : m.vertices)
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_EQ(std::abs(v.position[axis]), size[axis] * 0.5f);
    }
}

TEST(VoxelMesher, TwoColoursSplitTheMergeAndTheFaceBetweenThemIsGone) {
    VoxelGrid g(2, 1, 1);
    g.set(0, 0, 0, 1);
    g.set(1, 0, 0, 2);
    const VoxelMesh two = mesh_of(g);
    // Both ends, and each of the four long sides in two halves.
    EXPECT_EQ(two.quad_count(), 10u);
    EXPECT_EQ(quads_by_normal(two), (std::array<int, 6>{1, 1, 2, 2, 2, 2}));
    // No face at the plane between the voxels.
    for (const MeshVertex& v : two.vertices) {
        if (v.normal.x != 0.0f) {
            EXPECT_EQ(std::abs(v.position.x), 1.0f);
        }
    }
    std::set<std::array<uint8_t, 4>> colors;
    for (const MeshVertex& v : two.vertices)
        colors.insert({v.color[0], v.color[1], v.color[2], v.color[3]});
    EXPECT_EQ(colors.size(), 2u);
    // The same pair in one colour is one box.
    EXPECT_EQ(mesh_of(filled_grid(2, 1, 1)).quad_count(), 6u);
}

TEST(VoxelMesher, HiddenFacesBetweenNeighboursAreGone) {
    // A plus of five voxels: 30 faces, less two for each of its four contacts.
    VoxelGrid plus(3, 1, 3);
    for (auto [x, z] : {std::pair{1, 1}, {0, 1}, {2, 1}, {1, 0}, {1, 2}})
        plus.set(x, 0, z, 1);
    EXPECT_FLOAT_EQ(face_area(mesh_of(plus)), 22.0f);
    // A solid 3 x 3 x 3 block shows only its outside, in one quad a side.
    const VoxelMesh solid = mesh_of(filled_grid(3, 3, 3));
    EXPECT_FLOAT_EQ(face_area(solid), 54.0f);
    EXPECT_EQ(solid.quad_count(), 6u);
    // Voxels apart show every face; no face merges across a gap.
    VoxelGrid apart(5, 1, 1);
    apart.set(0, 0, 0, 1);
    apart.set(2, 0, 0, 1);
    apart.set(4, 0, 0, 1);
    EXPECT_EQ(mesh_of(apart).quad_count(), 18u);
}

// Seen from outside every triangle goes counter-clockwise, on every side, in the drawn mesh and
// in the bare shape alike: faces turned away from a viewer may be culled.
TEST(VoxelMesher, EveryTriangleWindsCounterClockwiseSeenFromOutside) {
    VoxelGrid crease = filled_grid(3, 2, 3); // a post on a plate: shaded corners split quads
    for (int x = 0; x < 3; ++x)
        for (int z = 0; z < 3; ++z)
            if (x != 1 || z != 1)
                crease.set(x, 1, z, 0);
    VoxelGrid ring = filled_grid(3, 1, 3, 2); // a hole through the middle
    ring.set(1, 0, 1, 0);
    for (const VoxelGrid* g : {&crease, &ring})
        for (const VoxelMesh& m : {mesh_of(*g), mesh_voxel_shape(*g)}) {
            ASSERT_FALSE(m.indices.empty());
            for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
                const MeshVertex& a = m.vertices[m.indices[t]];
                const Vec3 b = m.vertices[m.indices[t + 1]].position;
                const Vec3 c = m.vertices[m.indices[t + 2]].position;
                EXPECT_GT(glm::dot(glm::cross(b - a.position, c - a.position), a.normal), 0.0f)
                    << "triangle " << t / 3 << " facing " << a.normal.x << ", " << a.normal.y
                    << ", " << a.normal.z;
            }
        }
}

TEST(VoxelMesher, CornersInACreaseAreShadedAndSplitTheMerge) {
    // A post standing on the middle of a 3 x 1 x 3 plate.
    VoxelGrid g = filled_grid(3, 2, 3);
    for (int x = 0; x < 3; ++x)
        for (int z = 0; z < 3; ++z)
            if (x != 1 || z != 1)
                g.set(x, 1, z, 0);
    const VoxelMesh m = mesh_of(g);
    float darkest = 1.0f;
    for (const MeshVertex& v : m.vertices) {
        if (v.normal.y > 0 && v.position.y < 0.5f) // the plate's top, around the post
            darkest = std::min(darkest, v.occlusion);
        if (v.normal.y > 0 && v.position.y > 0.5f) { // the post's top is open
            EXPECT_FLOAT_EQ(v.occlusion, 1.0f);
        }
        EXPECT_GE(v.occlusion, kOcclusionFloor);
    }
    EXPECT_LT(darkest, 1.0f);
    // The plate's top is no longer one quad: its shaded ring splits it.
    EXPECT_GT(quads_by_normal(m)[2], 2);
}

TEST(VoxelMesher, FileAxesBecomeEngineAxes) {
    VoxModel model;
    model.size_x = 2;
    model.size_y = 3; // the file's depth
    model.size_z = 4; // the file's up
    model.voxels = {{1, 2, 3, 9}};
    const VoxelGrid g = grid_from_vox(model);
    EXPECT_EQ(g.size_x, 2);
    EXPECT_EQ(g.size_y, 4);
    EXPECT_EQ(g.size_z, 3);
    EXPECT_EQ(g.at(1, 3, 2), 9);
    EXPECT_EQ(g.at(1, 2, 3), 0);
    EXPECT_EQ(mesh_of(g).size, Vec3(2, 4, 3));
}
