// Box drawing. Normals go through the cofactor of each box's matrix, which is right for scaled
// and sheared boxes and needs no inverse in the shader. An opaque box's faces turned away from
// the camera are culled: its near faces hide them. A box mirrored by a negative scale (whose faces
// wind the other way) and one the near plane may cut (whose inside shows) are drawn whole. The
// shadow pass draws each box's outline as seen from the light, not its faces.
#include "engine/render/box_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <string>

#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/camera_view.h"
#include "engine/render/shadow_map.h"
#include "engine/render/voxel_box.h"
#include "engine/render/world_lighting.h"

namespace engine {

namespace {

// Lighting is per vertex (world_lighting), so the fragment shader only adds the sun's part,
// shaded by the shadow map where the face is turned to the sun at all, and the fog.
const char* kVertexMain = R"(
in vec3 a_position;
in vec3 a_normal;
in vec4 a_model0;
in vec4 a_model1;
in vec4 a_model2;
in vec4 a_model3;
in vec4 a_color;
uniform mat4 u_view_projection;
out float v_alpha;
void main() {
    mat4 model = mat4(a_model0, a_model1, a_model2, a_model3);
    vec3 n = instance_normal(a_normal, model);
    vec4 world = model * vec4(a_position, 1.0);
    light_vertex(a_color.rgb, n, 1.0, world.xyz);
    v_alpha = a_color.a;
#ifdef SHADOWS
    shadow_position(world.xyz, n);
#endif
    gl_Position = u_view_projection * world;
}
)";

// Only the main part of the shader: the constructor of LitProgram passes it through
// lit_fragment_source with the shadows flag, so one text serves both lit programs.
const char* kFragmentMain = R"(
in float v_alpha;
out vec4 frag_color;
void main() {
    frag_color = vec4(lit_color(sun_shadow()), v_alpha);
}
)";

// A box's depth for the shadow map, from its outline seen along the light: the six corners
// that are neither the nearest to the light nor the farthest, in the order they go round it,
// each given as a corner of the unit cube in signs relative to the box's axes turned along the
// light. Triangles between corners lie inside the box and cover exactly its shadow, so all
// outside the box is shaded as by its faces: four triangles, where the faces turned to the
// light are six (and the six turned away had to be culled).
const char* kOutlineDepthVertex = R"(
in vec3 a_position;
in vec4 a_model0;
in vec4 a_model1;
in vec4 a_model2;
in vec4 a_model3;
uniform mat4 u_view_projection;
uniform vec3 u_light_direction;
void main() {
    mat4 model = mat4(a_model0, a_model1, a_model2, a_model3);
    vec3 along = vec3(dot(a_model0.xyz, u_light_direction), dot(a_model1.xyz, u_light_direction),
                      dot(a_model2.xyz, u_light_direction));
    vec3 turned = 2.0 * step(0.0, along) - 1.0;
    gl_Position = u_view_projection * (model * vec4(a_position * turned, 1.0));
}
)";

// These locations must agree with make_set: 0 and 1 read the cube, 2 to 5 the columns of the
// instance's matrix, 6 its colour. The lit and depth programs share the list, so one vertex array
// layout fits them all.
const std::vector<std::pair<unsigned, const char*>> kAttributes = {
    {0, "a_position"}, {1, "a_normal"}, {2, "a_model0"}, {3, "a_model1"},
    {4, "a_model2"},   {5, "a_model3"}, {6, "a_color"}};

// Goes to the GPU as it is; make_set takes its stride and offsets from this struct.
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
        // As w is n cross u, the corners run counter-clockwise seen from outside. For n = (1, 0,
        // 0), u is (0, 1, 0) and w is (0, 0, 1), so the first corner is (0.5, -0.5, -0.5).
        for (Vec2 k : {Vec2(-1, -1), Vec2(1, -1), Vec2(1, 1), Vec2(-1, 1)})
            vertices.push_back({(n + u * k.x + w * k.y) * 0.5f, n});
        // Two triangles sharing the diagonal from corner 0 to corner 2. Six faces give 24 vertices
        // and 36 indices, the count draw_set asks for.
        for (int i : {0, 1, 2, 0, 2, 3})
            indices.push_back(uint16_t(base + i));
    }
}

// The model matrix of one box: its object's world matrix, then its centre and size.
Mat4 box_matrix(const VoxelBox& box) {
    Mat4 m = box.transform().world_matrix();
    // glm multiplies on the right, so a vertex is scaled first, then moved to the centre, then
    // taken to the world. Centre and size are therefore in the object's own space.
    m = glm::translate(m, box.center);
    return glm::scale(m, box.size);
}

// A matrix that turns space inside out winds a box's faces the other way.
bool mirrors(const BoxInstance& b) {
    return glm::determinant(glm::mat3(b.model)) < 0.0f;
}

// The outline's corners, signs times a half (the nearest corner would be all minus), going
// round. Three triangles are the far halves of the faces turned to the light, and the fourth
// cuts off the nearest corner, no steeper than the faces: a fan from one corner has thin steep
// triangles, whose slope-scaled depth offset is large.
void outline_geometry(std::vector<Vec3>& corners, std::vector<uint16_t>& indices) {
    corners = {{0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f},  {-0.5f, 0.5f, -0.5f},
               {-0.5f, 0.5f, 0.5f},  {-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}};
    indices = {0, 1, 2, 2, 3, 4, 4, 5, 0, 0, 2, 4};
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
            // A forward axis shortened to almost nothing, as by a zero scale, cannot be
            // normalised, so the light then points straight down.
            return SceneLight{len > 1e-5f ? dir / len : Vec3(0, -1, 0),
                              Vec3(light->color) * light->intensity};
        }
    }
    // Down at 50 degrees, turned 30 degrees to the left.
    return SceneLight{glm::normalize(Vec3(-0.32f, -0.77f, 0.56f)), Vec3(1.0f)};
}

// The program is declared first in the struct and so is built before the members whose uniforms
// are looked up in it.
BoxRenderer::LitProgram::LitProgram(const GlApi& gl, bool es, bool shadows)
    : program(gl, es, lit_vertex_source(shadows, kVertexMain).c_str(),
              lit_fragment_source(shadows, kFragmentMain).c_str(), kAttributes),
      view_projection(program.uniform("u_view_projection")), lighting(program), shadow(program) {}

BoxRenderer::BoxRenderer(const GlApi& gl, bool es)
    : gl_(gl), lit_(gl, es, false), lit_shadowed_(gl, es, true),
      depth_program_(gl, es, kOutlineDepthVertex, ShadowMap::depth_fragment(), kAttributes) {
    u_depth_view_projection_ = depth_program_.uniform("u_view_projection");
    u_depth_light_direction_ = depth_program_.uniform("u_light_direction");
    std::vector<CubeVertex> vertices;
    std::vector<uint16_t> indices;
    cube_geometry(vertices, indices);
    make_shape(cube_, vertices.data(), vertices.size() * sizeof(CubeVertex), sizeof(CubeVertex),
               indices, true);
    std::vector<Vec3> corners;
    outline_geometry(corners, indices);
    make_shape(outline_, corners.data(), corners.size() * sizeof(Vec3), sizeof(Vec3), indices,
               false);
    make_set(visible_set_, cube_);
    make_set(whole_set_, cube_);
    make_set(translucent_set_, cube_);
    make_set(caster_set_, outline_);
}

void BoxRenderer::make_shape(Shape& shape, const void* vertices, size_t bytes, size_t stride,
                             const std::vector<uint16_t>& indices, bool normals) {
    gl_.GenBuffers(1, &shape.vbo);
    gl_.GenBuffers(1, &shape.ibo);
    gl_.BindBuffer(GL_ARRAY_BUFFER, shape.vbo);
    gl_.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes), vertices, GL_STATIC_DRAW);
    // An element buffer is filled with a vertex array bound, which keeps it; this one is only
    // for the filling.
    unsigned vao = 0;
    gl_.GenVertexArrays(1, &vao);
    gl_.BindVertexArray(vao);
    gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, shape.ibo);
    gl_.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint16_t)),
                   indices.data(), GL_STATIC_DRAW);
    gl_.BindVertexArray(0);
    gl_.DeleteVertexArrays(1, &vao);
    shape.index_count = int(indices.size());
    shape.stride = stride;
    shape.normals = normals;
}

void BoxRenderer::make_set(InstanceSet& set, const Shape& shape) {
    set.index_count = shape.index_count;
    gl_.GenVertexArrays(1, &set.vao);
    gl_.GenBuffers(1, &set.vbo);
    gl_.BindVertexArray(set.vao);
    gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, shape.ibo);
    gl_.BindBuffer(GL_ARRAY_BUFFER, shape.vbo);
    gl_.EnableVertexAttribArray(0);
    gl_.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, GLsizei(shape.stride), nullptr);
    if (shape.normals) {
        gl_.EnableVertexAttribArray(1);
        gl_.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, GLsizei(shape.stride),
                                reinterpret_cast<const void*>(offsetof(CubeVertex, normal)));
    }
    gl_.BindBuffer(GL_ARRAY_BUFFER, set.vbo);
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
    for (InstanceSet* set : {&visible_set_, &whole_set_, &translucent_set_, &caster_set_}) {
        gl_.DeleteBuffers(1, &set->vbo);
        gl_.DeleteVertexArrays(1, &set->vao);
    }
    for (Shape* shape : {&cube_, &outline_}) {
        gl_.DeleteBuffers(1, &shape->ibo);
        gl_.DeleteBuffers(1, &shape->vbo);
    }
}

void BoxRenderer::gather(const Scene& scene, const CameraView& view) {
    opaque_.clear();
    opaque_radius_.clear();
    sort_scratch_.clear();
    gathered_ = 0;
    const Frustum seen(view.view_projection);
    for (const auto& o : scene.objects()) {
        if (!o || o->destroying() || !o->active_in_hierarchy())
            continue;
        for (const auto& c : o->components()) {
            const auto* box = dynamic_cast<const VoxelBox*>(c.get());
            if (box == nullptr || !box->enabled || box->destroying() || box->color.a <= 0.0f)
                continue;
            ++gathered_;
            BoxInstance b{box_matrix(*box), box->color};
            const float radius = box_bounding_radius(b.model);
            if (box->color.a >= 1.0f) {
                opaque_.push_back(b);
                opaque_radius_.push_back(radius);
            } else if (!seen.outside(Vec3(b.model[3]), radius)) {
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
    cull(opaque_, opaque_radius_, seen, visible_);
    split_whole(view, visible_, whole_);
    upload(visible_set_, visible_);
    upload(whole_set_, whole_);
    upload(translucent_set_, translucent_);
}

void BoxRenderer::cull(const std::vector<BoxInstance>& boxes, const std::vector<float>& radii,
                       const Frustum& frustum, std::vector<BoxInstance>& out) {
    out.clear();
    for (size_t i = 0; i < boxes.size(); ++i)
        if (!frustum.outside(Vec3(boxes[i].model[3]), radii[i]))
            out.push_back(boxes[i]);
}

void BoxRenderer::upload(InstanceSet& set, const std::vector<BoxInstance>& boxes) {
    // A scene at rest gives the same instances frame after frame: no upload then.
    const size_t bytes = boxes.size() * sizeof(BoxInstance);
    if (boxes.size() == set.uploaded.size() &&
        (bytes == 0 || std::memcmp(boxes.data(), set.uploaded.data(), bytes) == 0))
        return;
    // Recorded even when empty, since draw_set takes its instance count from here; otherwise the
    // last frame's boxes would go on being drawn.
    set.uploaded = boxes;
    if (bytes == 0)
        return;
    gl_.BindBuffer(GL_ARRAY_BUFFER, set.vbo);
    if (bytes > set.capacity) {
        // Half as much again, so that a slowly growing scene does not reallocate every time: 8000
        // bytes reserve 12000. The new storage has no defined contents, but the whole set is
        // written just below.
        set.capacity = bytes * 3 / 2;
        gl_.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(set.capacity), nullptr, GL_STREAM_DRAW);
    }
    gl_.BufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), boxes.data());
}

void BoxRenderer::draw_depth(const ShadowPass& pass, RenderStats& stats) {
    casters_.clear();
    for (size_t i = 0; i < opaque_.size(); ++i)
        if (pass.casts(Vec3(opaque_[i].model[3]), opaque_radius_[i]))
            casters_.push_back(opaque_[i]);
    upload(caster_set_, casters_);
    if (casters_.empty())
        return;
    depth_program_.use();
    depth_program_.set(u_depth_view_projection_, pass.light_view_projection());
    depth_program_.set(u_depth_light_direction_, pass.light_direction());
    // The outline's triangles wind either way with the box's matrix; none is turned away.
    gl_.Disable(GL_CULL_FACE);
    draw_set(caster_set_, stats);
    gl_.BindVertexArray(0);
}

template <typename Predicate>
void BoxRenderer::split_off(std::vector<BoxInstance>& boxes, std::vector<BoxInstance>& out,
                            Predicate moved) {
    out.clear();
    size_t kept = 0;
    for (const BoxInstance& b : boxes) {
        if (moved(b))
            out.push_back(b);
        else
            boxes[kept++] = b;
    }
    boxes.resize(kept);
}

void BoxRenderer::split_whole(const CameraView& view, std::vector<BoxInstance>& boxes,
                              std::vector<BoxInstance>& whole) {
    const NearPlane near_plane(view.view_projection);
    split_off(boxes, whole,
              [&](const BoxInstance& b) { return mirrors(b) || near_plane.may_meet_box(b.model); });
}

void BoxRenderer::draw(const CameraView& view, const SceneLight& light, const ShadowMap* shadow,
                       RenderStats& stats) {
    if (visible_.empty() && whole_.empty() && translucent_.empty())
        return;
    const LitProgram& lit = shadow != nullptr ? lit_shadowed_ : lit_;
    lit.program.use();
    lit.program.set(lit.view_projection, view.view_projection);
    lit.lighting.set(lit.program, view, light);
    if (shadow != nullptr)
        shadow->bind(lit.program, lit.shadow, 1);
    gl_.Disable(GL_BLEND);
    gl_.DepthMask(GL_TRUE);
    // The camera's projection turns outward faces clockwise on the screen, as the light's does.
    gl_.Enable(GL_CULL_FACE);
    gl_.CullFace(GL_FRONT);
    draw_set(visible_set_, stats);
    gl_.Disable(GL_CULL_FACE);
    gl_.CullFace(GL_BACK);
    draw_set(whole_set_, stats);
    if (!translucent_.empty()) {
        gl_.Enable(GL_BLEND);
        gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        gl_.DepthMask(GL_FALSE);
        draw_set(translucent_set_, stats);
        gl_.DepthMask(GL_TRUE);
    }
    gl_.BindVertexArray(0);
}

void BoxRenderer::draw_set(const InstanceSet& set, RenderStats& stats) {
    if (set.uploaded.empty())
        return;
    gl_.BindVertexArray(set.vao);
    gl_.DrawElementsInstanced(GL_TRIANGLES, set.index_count, GL_UNSIGNED_SHORT, nullptr,
                              GLsizei(set.uploaded.size()));
    stats.add_draw(set.uploaded.size(), size_t(set.index_count) / 3);
}

} // namespace engine
