// Draws a QuadBatch in batch order: solid, sprite and glyph quads, each stretch with the
// cheapest shader and blend that draws it the same.
#pragma once

#include <vector>

#include "engine/render/gl_api.h"
#include "engine/render/quad_batch.h"
#include "engine/render/render_stats.h"
#include "engine/render/shader_program.h"

namespace engine {

class QuadRenderer {
public:
    // What a stretch of quads needs: a plain opaque fill, a plain blend, or a texture read and
    // a blend.
    enum class Kind { Opaque, Blended, Textured };

    QuadRenderer(const GlApi& gl, bool es);
    ~QuadRenderer();
    QuadRenderer(const QuadRenderer&) = delete;
    QuadRenderer& operator=(const QuadRenderer&) = delete;

    // Blending on where anything shows through, and on when it returns; depth state is the
    // caller's (off for UI, test-only for 3D text). Each draw call is counted in `stats`. The
    // quads before `first_quad` are left out (a cover the caller drew as a clear).
    void draw(const QuadBatch& batch, const Mat4& transform, RenderStats& stats,
              size_t first_quad = 0);

private:
    struct Program {
        Program(const GlApi& gl, bool es, const char* fragment);
        ShaderProgram program;
        int transform, texture;
    };
    struct Run {
        Kind kind;
        unsigned texture;
        uint32_t first, count; // vertices
    };
    // The batch's draws from vertex `from` cut into runs of one kind, in order.
    void split(const QuadBatch& batch, uint32_t from);

    const GlApi& gl_;
    Program textured_, plain_;
    unsigned vao_ = 0, vbo_ = 0;
    size_t capacity_ = 0; // bytes in vbo_
    std::vector<Run> runs_;
};

} // namespace engine
