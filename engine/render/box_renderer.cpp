// Box drawing. Normals go through the cofactor of each box's matrix, which is right for scaled
// and sheared boxes and needs no inverse in the shader. Faces are not culled: a box mirrored by
// a negative scale is still drawn the right way out.
#include "engine/render/box_renderer.h"

#include <algorithm>
#include <cstddef>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/camera_view.h"
#include "engine/render/voxel_box.h"

namespace engine {

namespace {

const char* kVertex = R"(
in vec3 a_position;
in vec3 a_normal;
in vec4 a_model0;
in vec4 a_model1;
in vec4 a_model2;
in vec4 a_model3;
in vec4 a_color;
uniform mat4 u_view_projection;
out vec3 v_normal;
out vec4 v_color;
void main() {
    mat4 model = mat4(a_model0, a_model1, a_model2, a_model3);
    vec3 c0 = a_model0.xyz, c1 = a_model1.xyz, c2 = a_model2.xyz;
    vec3 n = a_normal.x * cross(c1, c2) + a_normal.y * cross(c2, c0) + a_normal.z * cross(c0, c1);
    v_normal = dot(c0, cross(c1, c2)) < 0.0 ? -n : n;
    v_color = a_color;
    gl_Position = u_view_projection * model * vec4(a_position, 1.0);
}
)";

// Ambient light from a sky above and the ground below, plus the directional light: flat faces of
// a voxel body read apart even on their shadowed sides.
const char* kFragment = R"(
in vec3 v_normal;
in vec4 v_color;
uniform vec3 u_light_direction;
uniform vec3 u_light_color;
out vec4 frag_color;
void main() {
    vec3 n = normalize(v_normal);
    vec3 ambient = mix(vec3(0.30, 0.29, 0.28), vec3(0.46, 0.50, 0.56), n.y * 0.5 + 0.5);
    float diffuse = max(dot(n, -u_light_direction), 0.0);
    vec3 lit = v_color.rgb * (ambient + u_light_color * diffuse * 0.75);
    frag_color = vec4(min(lit, vec3(1.0)), v_color.a);
}
)";

struct CubeVertex {
    Vec3 position, normal;
};

// A unit cube centred on the origin, four corners a face so each face has its own normal.
void cube_geometry(std::vector<CubeVertex>& vertices, std::vector<uint16_t>& indices) {
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3& n : normals) {
        // Two axes across the face, so that corners go round it.
        Vec3 u = std::abs(n.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
        Vec3 w = glm::cross(n, u);
        auto base = uint16_t(vertices.size());
        for (Vec2 k : {Vec2(-1, -1), Vec2(1, -1), Vec2(1, 1), Vec2(-1, 1)})
            vertices.push_back({(n + u * k.x + w * k.y) * 0.5f, n});
        for (int i : {0, 1, 2, 0, 2, 3})
            indices.push_back(uint16_t(base + i));
    }
}

// The model matrix of one box: its object's world matrix, then its centre and size.
Mat4 box_matrix(const VoxelBox& box) {
    Mat4 m = box.transform().world_matrix();
    m = glm::translate(m, box.center);
    return glm::scale(m, box.size);
}

} // namespace

SceneLight find_scene_light(const Scene& scene) {
    for (const auto& o : scene.objects()) {
        if (!o || o->destroying() || !o->active_in_hierarchy())
            continue;
        for (const auto& c : o->components()) {
            const auto* light = dynamic_cast<const Light*>(c.get());
            if (light == nullptr || !light->enabled || light->destroying())
                continue;
            Vec3 dir = o->transform().forward();
            float len = glm::length(dir);
            return SceneLight{len > 1e-5f ? dir / len : Vec3(0, -1, 0),
                              Vec3(light->color) * light->intensity};
        }
    }
    // Down at 50 degrees, turned 30 degrees to the left.
    return SceneLight{glm::normalize(Vec3(-0.32f, -0.77f, 0.56f)), Vec3(1.0f)};
}

BoxRenderer::BoxRenderer(const GlApi& gl, bool es)
    : gl_(gl), program_(gl, es, kVertex, kFragment,
                        {{0, "a_position"},
                         {1, "a_normal"},
                         {2, "a_model0"},
                         {3, "a_model1"},
                         {4, "a_model2"},
                         {5, "a_model3"},
                         {6, "a_color"}}) {
    u_view_projection_ = program_.uniform("u_view_projection");
    u_light_direction_ = program_.uniform("u_light_direction");
    u_light_color_ = program_.uniform("u_light_color");

    std::vector<CubeVertex> vertices;
    std::vector<uint16_t> indices;
    cube_geometry(vertices, indices);
    gl_.GenVertexArrays(1, &vao_);
    gl_.GenBuffers(1, &cube_vbo_);
    gl_.GenBuffers(1, &cube_ibo_);
    gl_.GenBuffers(1, &instance_vbo_);
    gl_.BindVertexArray(vao_);
    gl_.BindBuffer(GL_ARRAY_BUFFER, cube_vbo_);
    gl_.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(CubeVertex)),
                   vertices.data(), GL_STATIC_DRAW);
    gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, cube_ibo_);
    gl_.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint16_t)),
                   indices.data(), GL_STATIC_DRAW);
    for (unsigned loc : {0u, 1u}) {
        gl_.EnableVertexAttribArray(loc);
        gl_.VertexAttribPointer(loc, 3, GL_FLOAT, GL_FALSE, sizeof(CubeVertex),
                                reinterpret_cast<const void*>(loc == 0
                                                                  ? offsetof(CubeVertex, position)
                                                                  : offsetof(CubeVertex, normal)));
    }
    gl_.BindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
    for (unsigned i = 0; i < 5; ++i) {
        unsigned loc = 2 + i;
        size_t offset =
            i < 4 ? offsetof(BoxInstance, model) + i * sizeof(Vec4) : offsetof(BoxInstance, color);
        gl_.EnableVertexAttribArray(loc);
        gl_.VertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, sizeof(BoxInstance),
                                reinterpret_cast<const void*>(offset));
        gl_.VertexAttribDivisor(loc, 1);
    }
    gl_.BindVertexArray(0);
}

BoxRenderer::~BoxRenderer() {
    gl_.DeleteBuffers(1, &instance_vbo_);
    gl_.DeleteBuffers(1, &cube_ibo_);
    gl_.DeleteBuffers(1, &cube_vbo_);
    gl_.DeleteVertexArrays(1, &vao_);
}

void BoxRenderer::gather(const Scene& scene, const CameraView& view) {
    opaque_.clear();
    sort_scratch_.clear();
    for (const auto& o : scene.objects()) {
        if (!o || o->destroying() || !o->active_in_hierarchy())
            continue;
        for (const auto& c : o->components()) {
            const auto* box = dynamic_cast<const VoxelBox*>(c.get());
            if (box == nullptr || !box->enabled || box->destroying() || box->color.a <= 0.0f)
                continue;
            BoxInstance b{box_matrix(*box), box->color};
            if (box->color.a >= 1.0f) {
                opaque_.push_back(b);
            } else {
                float depth = glm::dot(Vec3(b.model[3]) - view.position, view.forward);
                sort_scratch_.emplace_back(depth, b);
            }
        }
    }
    std::sort(sort_scratch_.begin(), sort_scratch_.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    translucent_.clear();
    for (const auto& [depth, b] : sort_scratch_)
        translucent_.push_back(b);
}

void BoxRenderer::draw(const CameraView& view, const SceneLight& light, RenderStats& stats) {
    if (opaque_.empty() && translucent_.empty())
        return;
    program_.use();
    program_.set(u_view_projection_, view.view_projection);
    program_.set(u_light_direction_, light.direction);
    program_.set(u_light_color_, light.color);
    gl_.BindVertexArray(vao_);
    gl_.Disable(GL_BLEND);
    gl_.DepthMask(GL_TRUE);
    draw_instances(opaque_, stats);
    if (!translucent_.empty()) {
        gl_.Enable(GL_BLEND);
        gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        gl_.DepthMask(GL_FALSE);
        draw_instances(translucent_, stats);
        gl_.DepthMask(GL_TRUE);
    }
    gl_.BindVertexArray(0);
}

void BoxRenderer::draw_instances(const std::vector<BoxInstance>& boxes, RenderStats& stats) {
    if (boxes.empty())
        return;
    const size_t bytes = boxes.size() * sizeof(BoxInstance);
    gl_.BindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
    if (bytes > instance_capacity_) {
        instance_capacity_ = bytes * 3 / 2;
        gl_.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(instance_capacity_), nullptr, GL_STREAM_DRAW);
    }
    gl_.BufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), boxes.data());
    gl_.DrawElementsInstanced(GL_TRIANGLES, 36, GL_UNSIGNED_SHORT, nullptr, GLsizei(boxes.size()));
    stats.add_draw(boxes.size(), 12);
}

} // namespace engine
