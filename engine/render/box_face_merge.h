// The outer faces of a set of axis-aligned boxes as few triangles: a face (or the part of it)
// that lies against an opposite face of another box is dropped, and coplanar neighbouring faces
// are merged into larger rectangles. For a depth-only pass, where colour does not matter.
#pragma once

#include <vector>

#include "engine/math/types.h"

namespace engine {

struct BoxBounds {
    Vec3 lo, hi;
};

// The world bounds of a box drawn with `model` (a unit cube centred on the origin), when its
// matrix only scales, mirrors, moves and turns it by multiples of 90 degrees; false otherwise.
bool axis_aligned_bounds(const Mat4& model, BoxBounds& out);

// Appends the boxes' outer faces as triangles (three corners each), wound counter-clockwise
// seen from outside as the box renderer's cube is. Corners are snapped to 1/4096 of a unit, so
// faces a rounding error apart count as touching.
void merge_box_faces(const std::vector<BoxBounds>& boxes, std::vector<Vec3>& triangles);

} // namespace engine
