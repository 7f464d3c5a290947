// The quad shader. Glyph coverage comes from the atlas's red channel (an R8 texture reads the
// same on desktop GL and ES); sprites keep their own alpha.
#include "engine/render/quad_renderer.h"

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

const char* kFragment = R"(
in vec2 v_uv;
in vec4 v_color;
in float v_mode;
uniform sampler2D u_texture;
out vec4 frag_color;
void main() {
    vec4 c = v_color;
    if (v_mode > 1.5) {
        c.a *= texture(u_texture, v_uv).r;
    } else if (v_mode > 0.5) {
        c *= texture(u_texture, v_uv);
    }
    if (c.a <= 0.0)
        discard;
    frag_color = c;
}
)";

} // namespace

QuadRenderer::QuadRenderer(const GlApi& gl, bool es)
    : gl_(gl), program_(gl, es, kVertex, kFragment,
                        {{0, "a_position"}, {1, "a_uv"}, {2, "a_color"}, {3, "a_mode"}}) {
    u_transform_ = program_.uniform("u_transform");
    u_texture_ = program_.uniform("u_texture");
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

void QuadRenderer::draw(const QuadBatch& batch, const Mat4& transform, RenderStats& stats) {
    if (batch.empty())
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
    program_.use();
    program_.set(u_transform_, transform);
    program_.set(u_texture_, 0);
    gl_.ActiveTexture(GL_TEXTURE0);
    gl_.Enable(GL_BLEND);
    gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (const QuadDraw& d : batch.draws()) {
        gl_.BindTexture(GL_TEXTURE_2D, d.texture);
        gl_.DrawArrays(GL_TRIANGLES, GLint(d.first), GLsizei(d.count));
        stats.add_draw(1, d.count / 3);
    }
    gl_.BindVertexArray(0);
}

} // namespace engine
