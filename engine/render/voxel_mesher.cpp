// Greedy meshing, one axis and side at a time: a slice of the grid becomes a 2D mask of the faces
// it shows, each keyed by colour and corner shading, and the mask is covered by the largest
// rectangles of one key, row by row.
#include "engine/render/voxel_mesher.h"

namespace engine {

namespace {

using Cell = std::array<int, 3>;

bool filled(const VoxelGrid& g, const Cell& c) {
    return g.at(c[0], c[1], c[2]) != 0;
}

int size_along(const VoxelGrid& g, int axis) {
    return axis == 0 ? g.size_x : axis == 1 ? g.size_y : g.size_z;
}

// Corner shading of one face: 3 open, 0 closed. `out` is the empty cell the face looks into;
// corners go (-u,-v), (+u,-v), (+u,+v), (-u,+v).
std::array<int, 4> face_occlusion(const VoxelGrid& g, const Cell& out, int u, int v) {
    std::array<int, 4> ao{};
    const int du[4] = {-1, 1, 1, -1}, dv[4] = {-1, -1, 1, 1};
    for (int k = 0; k < 4; ++k) {
        Cell side_u = out, side_v = out, corner = out;
        side_u[u] += du[k];
        side_v[v] += dv[k];
        corner[u] += du[k];
        corner[v] += dv[k];
        const bool a = filled(g, side_u), b = filled(g, side_v);
        ao[k] = (a && b) ? 0 : 3 - int(a) - int(b) - int(filled(g, corner));
    }
    return ao;
}

// A face's key in the mask: its colour and its four corner shades; 0 is no face.
uint32_t face_key(uint8_t color, const std::array<int, 4>& ao) {
    return uint32_t(color) | uint32_t(ao[0]) << 8 | uint32_t(ao[1]) << 10 | uint32_t(ao[2]) << 12 |
           uint32_t(ao[3]) << 14;
}

float occlusion_of(uint32_t key, int corner) {
    const int level = int(key >> (8 + 2 * corner)) & 3;
    return kOcclusionFloor + (1.0f - kOcclusionFloor) * float(level) / 3.0f;
}

struct Quad {
    int axis, u, v;
    int side;    // +1 or -1
    float plane; // along the axis, in grid units
    int u0, v0, w, h;
    uint32_t key;
};

void emit(VoxelMesh& mesh, const Quad& q, const std::array<VoxRgba, 256>& palette) {
    const VoxRgba rgba = palette[q.key & 0xff];
    Vec3 normal(0.0f);
    normal[q.axis] = float(q.side);
    const float us[4] = {float(q.u0), float(q.u0 + q.w), float(q.u0 + q.w), float(q.u0)};
    const float vs[4] = {float(q.v0), float(q.v0), float(q.v0 + q.h), float(q.v0 + q.h)};
    const auto base = uint32_t(mesh.vertices.size());
    float occ[4];
    for (int k = 0; k < 4; ++k) {
        Vec3 p(0.0f);
        p[q.axis] = q.plane;
        p[q.u] = us[k];
        p[q.v] = vs[k];
        occ[k] = occlusion_of(q.key, k);
        mesh.vertices.push_back(
            {p - mesh.size * 0.5f, normal, {rgba.r, rgba.g, rgba.b, rgba.a}, occ[k]});
    }
    // Split along the diagonal whose ends are alike, so shading does not streak across it. The
    // corners go counter-clockwise about +axis (u, v, axis are right-handed); a face turned to
    // -axis takes them the other way round, so every triangle winds counter-clockwise seen from
    // outside and the faces turned away from a viewer can be culled.
    static const uint32_t kSplitA[6] = {0, 1, 2, 0, 2, 3}, kSplitB[6] = {0, 1, 3, 1, 2, 3};
    static const uint32_t kSplitAReversed[6] = {0, 2, 1, 0, 3, 2};
    static const uint32_t kSplitBReversed[6] = {0, 3, 1, 1, 3, 2};
    const bool flip = occ[0] + occ[2] < occ[1] + occ[3];
    const uint32_t* split =
        q.side > 0 ? (flip ? kSplitB : kSplitA) : (flip ? kSplitBReversed : kSplitAReversed);
    for (int k = 0; k < 6; ++k)
        mesh.indices.push_back(base + split[k]);
}

bool row_matches(const std::vector<uint32_t>& mask, int size_u, int row, int from, int count,
                 uint32_t key) {
    for (int k = 0; k < count; ++k)
        if (mask[size_t(row) * size_t(size_u) + size_t(from + k)] != key)
            return false;
    return true;
}

// Covers the mask with rectangles of one key each, clearing what it covers.
void merge_slice(VoxelMesh& mesh, std::vector<uint32_t>& mask, Quad q, int size_u, int size_v,
                 const std::array<VoxRgba, 256>& palette) {
    for (int j = 0; j < size_v; ++j) {
        for (int i = 0; i < size_u;) {
            const uint32_t key = mask[size_t(j) * size_t(size_u) + size_t(i)];
            if (key == 0) {
                ++i;
                continue;
            }
            int w = 1;
            while (i + w < size_u && mask[size_t(j) * size_t(size_u) + size_t(i + w)] == key)
                ++w;
            int h = 1;
            while (j + h < size_v && row_matches(mask, size_u, j + h, i, w, key))
                ++h;
            for (int jj = j; jj < j + h; ++jj)
                for (int ii = i; ii < i + w; ++ii)
                    mask[size_t(jj) * size_t(size_u) + size_t(ii)] = 0;
            q.u0 = i;
            q.v0 = j;
            q.w = w;
            q.h = h;
            q.key = key;
            emit(mesh, q, palette);
            i += w;
        }
    }
}

} // namespace

VoxelGrid grid_from_vox(const VoxModel& model) {
    VoxelGrid grid(model.size_x, model.size_z, model.size_y);
    for (const Voxel& v : model.voxels)
        if (grid.inside(v.x, v.z, v.y)) // the reader guarantees it; a model built in code may not
            grid.set(v.x, v.z, v.y, v.color);
    return grid;
}

namespace {

// With `shaded` false every face is one colour and fully open, so faces merge across colours and
// creases.
VoxelMesh mesh_faces(const VoxelGrid& grid, const std::array<VoxRgba, 256>& palette, bool shaded) {
    VoxelMesh mesh;
    mesh.size = Vec3(float(grid.size_x), float(grid.size_y), float(grid.size_z));
    std::vector<uint32_t> mask;
    for (int axis = 0; axis < 3; ++axis) {
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        const int size_u = size_along(grid, u), size_v = size_along(grid, v);
        mask.assign(size_t(size_u) * size_t(size_v), 0);
        for (int side : {1, -1}) {
            for (int layer = 0; layer < size_along(grid, axis); ++layer) {
                for (int j = 0; j < size_v; ++j) {
                    for (int i = 0; i < size_u; ++i) {
                        Cell c{};
                        c[axis] = layer;
                        c[u] = i;
                        c[v] = j;
                        Cell out = c;
                        out[axis] += side;
                        const uint8_t color = grid.at(c[0], c[1], c[2]);
                        const bool shows = color != 0 && !filled(grid, out);
                        uint32_t key = 0;
                        if (shows)
                            key = shaded ? face_key(color, face_occlusion(grid, out, u, v))
                                         : face_key(1, {3, 3, 3, 3});
                        mask[size_t(j) * size_t(size_u) + size_t(i)] = key;
                    }
                }
                Quad q{axis, u, v, side, float(side > 0 ? layer + 1 : layer), 0, 0, 0, 0, 0};
                merge_slice(mesh, mask, q, size_u, size_v, palette);
            }
        }
    }
    return mesh;
}

} // namespace

VoxelMesh mesh_voxels(const VoxelGrid& grid, const std::array<VoxRgba, 256>& palette) {
    return mesh_faces(grid, palette, true);
}

VoxelMesh mesh_voxel_shape(const VoxelGrid& grid) {
    std::array<VoxRgba, 256> white{};
    white[1] = VoxRgba{255, 255, 255, 255};
    return mesh_faces(grid, white, false);
}

} // namespace engine
