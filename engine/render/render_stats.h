// What the renderer drew in its last frame: draw calls, instances and triangles, and how many
// boxes and quads of each kind went into them. For an on-screen overlay and the benchmarks.
#pragma once

#include <cstddef>

namespace engine {

struct RenderStats {
    size_t draw_calls = 0;
    size_t instances = 0; // one per box drawn (shadow pass included), one per quad draw call
    size_t triangles = 0;
    size_t boxes = 0;  // the scene's drawable boxes, in view or not, each counted once
    size_t models = 0; // voxel models, one instanced call per mesh
    size_t ui_quads = 0;
    size_t text_quads = 0; // 3D text glyphs
    size_t ad_quads = 0;   // the banner and a shown ad, over the UI

    // One draw call of `count` instances of `triangles_each` triangles.
    void add_draw(size_t count, size_t triangles_each) {
        ++draw_calls;
        instances += count;
        triangles += count * triangles_each;
    }
};

} // namespace engine
