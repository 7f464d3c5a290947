// Draws a QuadBatch with one shader: solid, sprite and glyph quads alike, in batch order.
#pragma once

#include <memory>

#include "engine/render/gl_api.h"
#include "engine/render/quad_batch.h"
#include "engine/render/render_stats.h"
#include "engine/render/shader_program.h"

namespace engine {

class QuadRenderer {
public:
    QuadRenderer(const GlApi& gl, bool es);
    ~QuadRenderer();
    QuadRenderer(const QuadRenderer&) = delete;
    QuadRenderer& operator=(const QuadRenderer&) = delete;

    // Blending on; depth state is the caller's (off for UI, test-only for 3D text). Each draw
    // call is counted in `stats`.
    void draw(const QuadBatch& batch, const Mat4& transform, RenderStats& stats);

private:
    const GlApi& gl_;
    ShaderProgram program_;
    int u_transform_, u_texture_;
    unsigned vao_ = 0, vbo_ = 0;
    size_t capacity_ = 0; // bytes in vbo_
};

} // namespace engine
