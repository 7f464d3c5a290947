// The quad shaders and the split of a batch into runs. On a software renderer a UI pixel's cost
// is mostly its texture reads and its blend, so each run is drawn with the least it needs:
// opaque plain rectangles with neither (a full-screen background is then a fill), translucent
// plain ones blended without a texture, textured quads with one read. Glyph coverage comes from
// the atlas's red channel (an R8 texture reads the same on desktop GL and ES); sprites keep their
// own alpha.
#include "engine/render/quad_renderer.h"

#include <algorithm>

#include <cstddef>

namespace engine {

namespace {

const char* kVertex = R"(
in vec3 a_position;
in vec2 a_uv;
in vec4 a_color;
in float a_mode;
uniform mat4 u_transform;
out vec2 v_uv;
out vec4 v_color;
out float v_mode;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_mode = a_mode;
    gl_Position = u_transform * vec4(a_position, 1.0);
}
)";

// One read, then the mode picks what it means; the plain quads that share a textured draw take
// none of it. A zero alpha blends to nothing, so nothing is discarded.
const char* kTexturedFragment = R"(
in vec2 v_uv;
in vec4 v_color;
in float v_mode;
uniform sampler2D u_texture;
out vec4 frag_color;
void main() {
    vec4 t = texture(u_texture, v_uv);
    vec4 f = v_mode > 1.5 ? vec4(1.0, 1.0, 1.0, t.r) : (v_mode > 0.5 ? t : vec4(1.0));
    frag_color = v_color * f;
}
)";

const char* kPlainFragment = R"(
in vec2 v_uv;
in vec4 v_color;
in float v_mode;
out vec4 frag_color;
void main() {
    frag_color = v_color;
}
)";

const std::vector<std::pair<unsigned, const char*>> kAttributes = {
    {0, "a_position"}, {1, "a_uv"}, {2, "a_color"}, {3, "a_mode"}};

// What a quad needs, from its first vertex (all six carry the same mode and colour).
QuadRenderer::Kind kind_of(const QuadVertex& v) {
    if (v.mode > 0.5f)
        return QuadRenderer::Kind::Textured;
    return v.color.a >= 1.0f ? QuadRenderer::Kind::Opaque : QuadRenderer::Kind::Blended;
}

} // namespace

QuadRenderer::Program::Program(const GlApi& gl, bool es, const char* fragment)
    : program(gl, es, kVertex, fragment, kAttributes), transform(program.uniform("u_transform")),
      texture(program.uniform("u_texture")) {}

QuadRenderer::QuadRenderer(const GlApi& gl, bool es)
    : gl_(gl), textured_(gl, es, kTexturedFragment), plain_(gl, es, kPlainFragment) {
    gl_.GenVertexArrays(1, &vao_);
    gl_.GenBuffers(1, &vbo_);
    gl_.BindVertexArray(vao_);
    gl_.BindBuffer(GL_ARRAY_BUFFER, vbo_);
    const auto stride = GLsizei(sizeof(QuadVertex));
    auto attribute = [&](unsigned loc, int n, size_t offset) {
        gl_.EnableVertexAttribArray(loc);
        gl_.VertexAttribPointer(loc, n, GL_FLOAT, GL_FALSE, stride,
                                reinterpret_cast<const void*>(offset));
    };
    attribute(0, 3, offsetof(QuadVertex, position));
    attribute(1, 2, offsetof(QuadVertex, uv));
    attribute(2, 4, offsetof(QuadVertex, color));
    attribute(3, 1, offsetof(QuadVertex, mode));
    gl_.BindVertexArray(0);
}

QuadRenderer::~QuadRenderer() {
    gl_.DeleteBuffers(1, &vbo_);
    gl_.DeleteVertexArrays(1, &vao_);
}

void QuadRenderer::split(const QuadBatch& batch, uint32_t from) {
    runs_.clear();
    const auto& v = batch.vertices();
    for (const QuadDraw& d : batch.draws()) {
        // Plain quads inside a textured stretch stay in it when translucent: splitting them out
        // would cost a call and save little.
        for (uint32_t q = std::max(d.first, from); q < d.first + d.count; q += 6) {
            Kind k = kind_of(v[q]);
            if (!runs_.empty()) {
                Run& last = runs_.back();
                const bool same_draw = last.first + last.count == q && last.texture == d.texture;
                if (same_draw &&
                    (last.kind == k || (last.kind == Kind::Textured && k == Kind::Blended))) {
                    last.count += 6;
                    continue;
                }
                if (same_draw && last.kind == Kind::Blended && k == Kind::Textured) {
                    last.kind = Kind::Textured;
                    last.count += 6;
                    continue;
                }
            }
            runs_.push_back(Run{k, d.texture, q, 6});
        }
    }
}

void QuadRenderer::draw(const QuadBatch& batch, const Mat4& transform, RenderStats& stats,
                        size_t first_quad) {
    if (batch.vertices().size() <= first_quad * 6)
        return;
    const auto& v = batch.vertices();
    const size_t bytes = v.size() * sizeof(QuadVertex);
    gl_.BindVertexArray(vao_);
    gl_.BindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The buffer only grows, so a steady UI re-uploads into the same storage every frame.
    if (bytes > capacity_) {
        capacity_ = bytes * 3 / 2;
        gl_.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity_), nullptr, GL_STREAM_DRAW);
    }
    gl_.BufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), v.data());
    split(batch, uint32_t(first_quad * 6));

    // Programs, blending and textures change only where the runs differ.
    textured_.program.use();
    textured_.program.set(textured_.transform, transform);
    textured_.program.set(textured_.texture, 0);
    plain_.program.use();
    plain_.program.set(plain_.transform, transform);
    const Program* in_use = &plain_;
    gl_.ActiveTexture(GL_TEXTURE0);
    gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl_.Enable(GL_BLEND);
    bool blending = true;
    unsigned bound = ~0u;
    for (const Run& r : runs_) {
        const Program* wanted = r.kind == Kind::Textured ? &textured_ : &plain_;
        if (wanted != in_use) {
            wanted->program.use();
            in_use = wanted;
        }
        const bool blend = r.kind != Kind::Opaque;
        if (blend != blending) {
            blend ? gl_.Enable(GL_BLEND) : gl_.Disable(GL_BLEND);
            blending = blend;
        }
        if (r.kind == Kind::Textured && r.texture != bound) {
            gl_.BindTexture(GL_TEXTURE_2D, r.texture);
            bound = r.texture;
        }
        gl_.DrawArrays(GL_TRIANGLES, GLint(r.first), GLsizei(r.count));
        stats.add_draw(1, r.count / 3);
    }
    if (!blending)
        gl_.Enable(GL_BLEND);
    gl_.BindVertexArray(0);
}

} // namespace engine
