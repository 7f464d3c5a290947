// The shadow map's fit, its depth texture and framebuffer, and the sampling code. Only what
// OpenGL ES 3.0 has: a DEPTH_COMPONENT24 texture with a compare mode, read through
// sampler2DShadow, whose linear filter gives each tap a 2 x 2 comparison for free.
#include "engine/render/shadow_map.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_inverse.hpp>

#include "engine/render/camera_view.h"
#include "engine/render/shader_program.h"

namespace engine {

namespace {

// How far behind the fitted sphere, toward the light, casters still reach into the map: a tall
// object out of view can shade what is in view.
constexpr float kCasterReach = 60.0f;

// Rows: the light's right, up and travel axes in world coordinates.
Mat4 light_rotation(const Vec3& direction) {
    const Vec3 up_hint = std::abs(direction.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    const Vec3 right = glm::normalize(glm::cross(up_hint, direction));
    const Vec3 up = glm::cross(direction, right);
    Mat4 r(1.0f);
    for (int i = 0; i < 3; ++i) {
        r[i][0] = right[i];
        r[i][1] = up[i];
        r[i][2] = direction[i];
    }
    return r;
}

// The corners of the camera's view between its near plane and `distance` ahead of it.
void view_slice(const CameraView& view, float distance, Vec3 corners[8]) {
    const Mat4 inverse = glm::inverse(view.view_projection);
    int k = 0;
    for (float x : {-1.0f, 1.0f})
        for (float y : {-1.0f, 1.0f}) {
            Vec4 n = inverse * Vec4(x, y, -1.0f, 1.0f);
            Vec4 f = inverse * Vec4(x, y, 1.0f, 1.0f);
            const Vec3 near_point = Vec3(n) / n.w, far_point = Vec3(f) / f.w;
            const float dn = glm::dot(near_point - view.position, view.forward);
            const float df = glm::dot(far_point - view.position, view.forward);
            const float t =
                df - dn > 1e-6f ? std::clamp((distance - dn) / (df - dn), 0.0f, 1.0f) : 1.0f;
            corners[k++] = near_point;
            corners[k++] = near_point + (far_point - near_point) * t;
        }
}

} // namespace

ShadowFit fit_shadow(const CameraView& view, const Vec3& light_direction, float distance,
                     int map_size) {
    Vec3 corners[8];
    view_slice(view, distance, corners);
    Vec3 centre(0.0f);
    for (const Vec3& c : corners)
        centre += c / 8.0f;
    float radius = 0.0f;
    for (const Vec3& c : corners)
        radius = std::max(radius, glm::length(c - centre));
    // Rounded up to an eighth of a unit, so that rounding noise as the camera turns does not
    // change the texel size.
    radius = std::max(std::ceil(radius * 8.0f) / 8.0f, 0.125f);

    const Mat4 rotation = light_rotation(light_direction);
    const float texel = 2.0f * radius / float(map_size);
    Vec3 c = Vec3(rotation * Vec4(centre, 1.0f));
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    const float z_near = c.z - radius - kCasterReach, z_far = c.z + radius;

    Mat4 projection(1.0f);
    projection[0][0] = 1.0f / radius;
    projection[1][1] = 1.0f / radius;
    projection[2][2] = 2.0f / (z_far - z_near);
    projection[3] = Vec4(-c.x / radius, -c.y / radius, -(z_far + z_near) / (z_far - z_near), 1.0f);

    ShadowFit fit;
    fit.view_projection = projection * rotation;
    Mat4 to_texture(0.5f);
    to_texture[3] = Vec4(0.5f, 0.5f, 0.5f, 1.0f);
    fit.sampling = to_texture * fit.view_projection;
    fit.texel_world = texel;
    return fit;
}

ShadowPass::ShadowPass(const ShadowFit& fit, const CameraView& view, const Vec3& light_direction)
    : light_view_projection_(fit.view_projection), light_box_(fit.view_projection),
      seen_(view.view_projection), light_direction_(light_direction),
      margin_(4.0f * fit.texel_world) {}

bool ShadowPass::casts(const Vec3& centre, float radius) const {
    return !light_box_.outside(centre, radius) &&
           !seen_.outside_swept(centre, radius + margin_, light_direction_);
}

ShadowUniforms::ShadowUniforms(const ShaderProgram& program)
    : map(program.uniform("u_shadow_map")), matrix(program.uniform("u_shadow_matrix")),
      texel(program.uniform("u_shadow_texel")) {}

ShadowMap::ShadowMap(const GlApi& gl, int size) : gl_(gl), size_(size) {
    gl_.GenTextures(1, &texture_);
    gl_.BindTexture(GL_TEXTURE_2D, texture_);
    gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size_, size_, 0, GL_DEPTH_COMPONENT,
                   GL_UNSIGNED_SHORT, nullptr);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    gl_.BindTexture(GL_TEXTURE_2D, 0);

    int bound = 0; // made in the middle of a frame: the frame's framebuffer stays bound
    gl_.GetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    gl_.GenFramebuffers(1, &fbo_);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, fbo_);
    gl_.FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
    const unsigned none = GL_NONE;
    gl_.DrawBuffers(1, &none);
    gl_.ReadBuffer(GL_NONE);
    const bool complete = gl_.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl_.BindFramebuffer(GL_FRAMEBUFFER, unsigned(bound));
    if (!complete) {
        gl_.DeleteFramebuffers(1, &fbo_);
        gl_.DeleteTextures(1, &texture_);
        throw RenderError("the GL driver cannot make a " + std::to_string(size) +
                          " texel shadow map");
    }
}

ShadowMap::~ShadowMap() {
    gl_.DeleteFramebuffers(1, &fbo_);
    gl_.DeleteTextures(1, &texture_);
}

void ShadowMap::begin(const ShadowFit& fit) {
    fit_ = fit;
    gl_.GetIntegerv(GL_FRAMEBUFFER_BINDING, &saved_fbo_);
    gl_.GetIntegerv(GL_VIEWPORT, saved_viewport_);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, fbo_);
    gl_.Viewport(0, 0, size_, size_);
    gl_.ColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    gl_.DepthMask(GL_TRUE);
    gl_.Enable(GL_DEPTH_TEST);
    gl_.DepthFunc(GL_LEQUAL);
    gl_.Disable(GL_BLEND);
    gl_.Clear(GL_DEPTH_BUFFER_BIT);
    // Pushes the stored depth back by the slope of each face and a little more, so a lit face
    // does not find itself in its own shadow.
    gl_.Enable(GL_POLYGON_OFFSET_FILL);
    gl_.PolygonOffset(1.5f, 2.0f);
}

void ShadowMap::end() {
    gl_.Disable(GL_POLYGON_OFFSET_FILL);
    gl_.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, unsigned(saved_fbo_));
    gl_.Viewport(saved_viewport_[0], saved_viewport_[1], saved_viewport_[2], saved_viewport_[3]);
}

void ShadowMap::bind(const ShaderProgram& program, const ShadowUniforms& uniforms, int unit) const {
    gl_.ActiveTexture(GL_TEXTURE0 + unsigned(unit));
    gl_.BindTexture(GL_TEXTURE_2D, texture_);
    gl_.ActiveTexture(GL_TEXTURE0);
    program.set(uniforms.map, unit);
    program.set(uniforms.matrix, fit_.sampling);
    program.set(uniforms.texel, Vec3(fit_.texel_world, 1.0f / float(size_), 0.0f));
}

const char* ShadowMap::vertex_glsl() {
    // The map's coordinates are an affine function of the position, so they are worked out per
    // vertex and interpolated exactly. The point moves out along the face's normal by a texel and
    // a half, against acne on faces the light grazes.
    return R"(
uniform mat4 u_shadow_matrix;
uniform vec3 u_shadow_texel;
out vec3 v_shadow_position;
void shadow_position(vec3 position, vec3 normal) {
    v_shadow_position =
        (u_shadow_matrix * vec4(position + normal * (1.5 * u_shadow_texel.x), 1.0)).xyz;
}
)";
}

const char* ShadowMap::instanced_depth_vertex() {
    return R"(
in vec3 a_position;
in vec4 a_model0;
in vec4 a_model1;
in vec4 a_model2;
in vec4 a_model3;
uniform mat4 u_view_projection;
void main() {
    mat4 model = mat4(a_model0, a_model1, a_model2, a_model3);
    gl_Position = u_view_projection * (model * vec4(a_position, 1.0));
}
)";
}

const char* ShadowMap::depth_fragment() {
    return R"(
out vec4 frag_color;
void main() {
    frag_color = vec4(1.0);
}
)";
}

const char* ShadowMap::fragment_glsl() {
    // One linear-filtered tap at an explicit level: a 2 x 2 comparison blended by the point's
    // place between the texels, which is what the software renderer does fastest. The shadow
    // fades out toward the map's edge; beyond the map's depth all is lit.
    return R"(
uniform highp sampler2DShadow u_shadow_map;
in vec3 v_shadow_position;
float shadow_factor() {
    vec3 p = v_shadow_position;
    vec2 edge = abs(p.xy * 2.0 - 1.0);
    float outside = max(smoothstep(0.8, 1.0, max(edge.x, edge.y)), step(1.0, p.z));
    return mix(textureLod(u_shadow_map, p, 0.0), 1.0, outside);
}
)";
}

} // namespace engine
