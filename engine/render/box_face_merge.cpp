// Faces are grouped by the plane they lie in (axis and coordinate). In each plane the edges of
// every face there cut the plane into a grid of cells; a cell is drawn for the faces turned one
// way when some face turned that way covers it and none turned the other way does (two boxes
// touching there hide it), and the drawn cells are merged greedily into rectangles.
#include "engine/render/box_face_merge.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

namespace {

constexpr float kSnap = 4096.0f;
// Past this many cells a plane's faces are kept as they are: the grid would cost more than the
// triangles it saves.
constexpr size_t kMaxCells = size_t(1) << 22;

int64_t snap(float v) {
    return int64_t(std::llround(double(v) * kSnap));
}

float unsnap(int64_t v) {
    return float(double(v) / kSnap);
}

// One face: the plane it lies in (axis, coordinate), which way it is turned, and its extent
// along the next two axes (axis + 1 and axis + 2, in turn).
struct Face {
    int axis;
    int64_t at;
    bool plus;
    int64_t b0, b1, c0, c1;
};

void add_quad(int axis, int64_t at, bool plus, int64_t b0, int64_t b1, int64_t c0, int64_t c1,
              std::vector<Vec3>& out) {
    const int b = (axis + 1) % 3, c = (axis + 2) % 3;
    auto corner = [&](int64_t vb, int64_t vc) {
        Vec3 p;
        p[axis] = unsnap(at);
        p[b] = unsnap(vb);
        p[c] = unsnap(vc);
        return p;
    };
    // Axis b then c goes counter-clockwise round +axis; a face turned to -axis goes the other way.
    Vec3 q[4] = {corner(b0, c0), corner(b1, c0), corner(b1, c1), corner(b0, c1)};
    if (!plus)
        std::swap(q[1], q[3]);
    for (int i : {0, 1, 2, 0, 2, 3})
        out.push_back(q[i]);
}

// The faces of one plane, [first, last) of a sorted list, merged into `out`.
void merge_plane(const Face* first, const Face* last, std::vector<Vec3>& out) {
    std::vector<int64_t> bs, cs;
    for (const Face* f = first; f != last; ++f) {
        bs.insert(bs.end(), {f->b0, f->b1});
        cs.insert(cs.end(), {f->c0, f->c1});
    }
    for (auto* v : {&bs, &cs}) {
        std::sort(v->begin(), v->end());
        v->erase(std::unique(v->begin(), v->end()), v->end());
    }
    const size_t nb = bs.size() - 1, nc = cs.size() - 1;
    if (nb * nc > kMaxCells) {
        for (const Face* f = first; f != last; ++f)
            add_quad(f->axis, f->at, f->plus, f->b0, f->b1, f->c0, f->c1, out);
        return;
    }
    auto index = [](const std::vector<int64_t>& v, int64_t x) {
        return size_t(std::lower_bound(v.begin(), v.end(), x) - v.begin());
    };
    // Bit 1: covered by a face turned to +axis, bit 2: by one turned to -axis.
    std::vector<uint8_t> cells(nb * nc, 0);
    for (const Face* f = first; f != last; ++f) {
        const size_t b0 = index(bs, f->b0), b1 = index(bs, f->b1);
        const size_t c0 = index(cs, f->c0), c1 = index(cs, f->c1);
        for (size_t j = c0; j < c1; ++j)
            for (size_t i = b0; i < b1; ++i)
                cells[j * nb + i] |= f->plus ? 1 : 2;
    }
    const size_t start = out.size();
    bool touching = false;
    for (uint8_t cell : cells)
        touching = touching || cell == 3;
    for (uint8_t side : {uint8_t(1), uint8_t(2)}) {
        auto open = [&](size_t i, size_t j) { return cells[j * nb + i] == side; };
        for (size_t j = 0; j < nc; ++j)
            for (size_t i = 0; i < nb; ++i) {
                if (!open(i, j))
                    continue;
                size_t i1 = i + 1;
                while (i1 < nb && open(i1, j))
                    ++i1;
                size_t j1 = j + 1;
                auto row_open = [&](size_t row) {
                    for (size_t k = i; k < i1; ++k)
                        if (!open(k, row))
                            return false;
                    return true;
                };
                while (j1 < nc && row_open(j1))
                    ++j1;
                for (size_t row = j; row < j1; ++row)
                    for (size_t k = i; k < i1; ++k)
                        cells[row * nb + k] = 0;
                add_quad(first->axis, first->at, side == 1, bs[i], bs[i1], cs[j], cs[j1], out);
            }
    }
    // Overlapping faces can cut into more rectangles than they were; where no two boxes touch,
    // the faces as they are draw the same.
    if (!touching && (out.size() - start) / 6 > size_t(last - first)) {
        out.resize(start);
        for (const Face* f = first; f != last; ++f)
            add_quad(f->axis, f->at, f->plus, f->b0, f->b1, f->c0, f->c1, out);
    }
}

} // namespace

bool axis_aligned_bounds(const Mat4& model, BoxBounds& out) {
    Vec3 half(0.0f);
    for (int col = 0; col < 3; ++col) {
        const Vec3 axis(model[col]);
        const float len = std::abs(axis.x) + std::abs(axis.y) + std::abs(axis.z);
        int along = 0;
        for (int k = 1; k < 3; ++k)
            if (std::abs(axis[k]) > std::abs(axis[along]))
                along = k;
        if (len == 0.0f || std::abs(axis[along]) < len * (1.0f - 1e-5f))
            return false;
        half[along] += std::abs(axis[along]) * 0.5f;
    }
    // Two columns along one axis leave another flat: not a box.
    if (half.x == 0.0f || half.y == 0.0f || half.z == 0.0f)
        return false;
    const Vec3 centre(model[3]);
    out = {centre - half, centre + half};
    return true;
}

void merge_box_faces(const std::vector<BoxBounds>& boxes, std::vector<Vec3>& triangles) {
    std::vector<Face> faces;
    faces.reserve(boxes.size() * 6);
    for (const BoxBounds& box : boxes) {
        int64_t lo[3], hi[3];
        for (int k = 0; k < 3; ++k) {
            lo[k] = snap(box.lo[k]);
            hi[k] = snap(box.hi[k]);
        }
        for (int a = 0; a < 3; ++a) {
            const int b = (a + 1) % 3, c = (a + 2) % 3;
            if (lo[b] == hi[b] || lo[c] == hi[c])
                continue; // thinner than the snap: nothing to draw on this axis
            faces.push_back({a, hi[a], true, lo[b], hi[b], lo[c], hi[c]});
            faces.push_back({a, lo[a], false, lo[b], hi[b], lo[c], hi[c]});
        }
    }
    std::sort(faces.begin(), faces.end(), [](const Face& x, const Face& y) {
        return x.axis != y.axis ? x.axis < y.axis : x.at < y.at;
    });
    for (size_t first = 0; first < faces.size();) {
        size_t last = first + 1;
        while (last < faces.size() && faces[last].axis == faces[first].axis &&
               faces[last].at == faces[first].at)
            ++last;
        merge_plane(faces.data() + first, faces.data() + last, triangles);
        first = last;
    }
}

} // namespace engine
