// Model drawing. The lighting is the boxes' (a sky/ground ambient and one directional light),
// with the mesh's corner occlusion darkening the ambient; it lives in one shader function,
// lit_color, whose `shadow` argument (1 today) is where a shadow map's factor goes. Faces are not
// culled, as for boxes, so a model mirrored by a negative scale still shows.
#include "engine/render/model_renderer.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/scene.h"
#include "engine/render/camera_view.h"
#include "engine/render/voxel_model.h"

namespace engine {

namespace {

const char* kLitVertex = R"(
in vec3 a_position;
in vec3 a_normal;
in vec4 a_color;
in float a_occlusion;
in vec4 a_model0;
in vec4 a_model1;
in vec4 a_model2;
in vec4 a_model3;
in vec4 a_tint;
uniform mat4 u_view_projection;
out vec3 v_normal;
out vec4 v_color;
out float v_occlusion;
void main() {
    mat4 model = mat4(a_model0, a_model1, a_model2, a_model3);
    vec3 c0 = a_model0.xyz, c1 = a_model1.xyz, c2 = a_model2.xyz;
    vec3 n = a_normal.x * cross(c1, c2) + a_normal.y * cross(c2, c0) + a_normal.z * cross(c0, c1);
    v_normal = dot(c0, cross(c1, c2)) < 0.0 ? -n : n;
    v_color = a_color * a_tint;
    v_occlusion = a_occlusion;
    gl_Position = u_view_projection * model * vec4(a_position, 1.0);
}
)";

const char* kLitFragment = R"(
in vec3 v_normal;
in vec4 v_color;
in float v_occlusion;
uniform vec3 u_light_direction;
uniform vec3 u_light_color;
out vec4 frag_color;
// Everything lighting does to a surface; a shadow factor (0 in shadow, 1 in light) scales the
// directional part.
vec3 lit_color(vec3 albedo, vec3 n, float occlusion, float shadow) {
    vec3 ambient = mix(vec3(0.30, 0.29, 0.28), vec3(0.46, 0.50, 0.56), n.y * 0.5 + 0.5);
    float diffuse = max(dot(n, -u_light_direction), 0.0) * shadow;
    vec3 light = ambient * occlusion + u_light_color * diffuse * 0.75 * (0.5 + 0.5 * occlusion);
    return min(albedo * light, vec3(1.0));
}
void main() {
    frag_color = vec4(lit_color(v_color.rgb, normalize(v_normal), v_occlusion, 1.0), 1.0);
}
)";

const char* kDepthVertex = R"(
in vec3 a_position;
in vec4 a_model0;
in vec4 a_model1;
in vec4 a_model2;
in vec4 a_model3;
uniform mat4 u_view_projection;
void main() {
    mat4 model = mat4(a_model0, a_model1, a_model2, a_model3);
    gl_Position = u_view_projection * model * vec4(a_position, 1.0);
}
)";

const char* kDepthFragment = R"(
out vec4 frag_color;
void main() {
    frag_color = vec4(1.0);
}
)";

std::vector<std::pair<unsigned, const char*>> lit_attributes() {
    using namespace model_attrib;
    return {{kPosition, "a_position"},   {kNormal, "a_normal"},     {kColor, "a_color"},
            {kOcclusion, "a_occlusion"}, {kModel0, "a_model0"},     {kModel0 + 1, "a_model1"},
            {kModel0 + 2, "a_model2"},   {kModel0 + 3, "a_model3"}, {kTint, "a_tint"}};
}

std::vector<std::pair<unsigned, const char*>> depth_attributes() {
    using namespace model_attrib;
    return {{kPosition, "a_position"},
            {kModel0, "a_model0"},
            {kModel0 + 1, "a_model1"},
            {kModel0 + 2, "a_model2"},
            {kModel0 + 3, "a_model3"}};
}

// Object, then the model's centre, then voxels to world units; the mesh is centred already.
Mat4 model_matrix(const VoxelModel& m) {
    Mat4 world = m.transform().world_matrix();
    world = glm::translate(world, m.center);
    return glm::scale(world, Vec3(m.scale));
}

} // namespace

ModelRenderer::ModelRenderer(const GlApi& gl, bool es, std::filesystem::path models_folder,
                             Log& log)
    : gl_(gl), lit_(gl, es, kLitVertex, kLitFragment, lit_attributes()),
      depth_(gl, es, kDepthVertex, kDepthFragment, depth_attributes()), instance_buffer_(gl),
      meshes_(gl, std::move(models_folder), instance_buffer_.id, log) {
    u_view_projection_ = lit_.uniform("u_view_projection");
    u_light_direction_ = lit_.uniform("u_light_direction");
    u_light_color_ = lit_.uniform("u_light_color");
    u_depth_view_projection_ = depth_.uniform("u_view_projection");
}

ModelRenderer::~ModelRenderer() = default;

void ModelRenderer::gather(const Scene& scene) {
    gathered_.clear();
    for (const auto& o : scene.objects()) {
        if (!o || o->destroying() || !o->active_in_hierarchy())
            continue;
        for (const auto& c : o->components()) {
            const auto* m = dynamic_cast<const VoxelModel*>(c.get());
            if (m == nullptr || !m->enabled || m->destroying() || m->tint.a <= 0.0f)
                continue;
            if (const GpuModelMesh* mesh = meshes_.get(m->file, m->index))
                gathered_.emplace_back(mesh, ModelInstance{model_matrix(*m), m->tint});
        }
    }
    // Grouped by mesh; the order within a group does not matter for opaque drawing, and an
    // in-place sort keeps a steady frame free of allocations.
    std::sort(gathered_.begin(), gathered_.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    instances_.clear();
    batches_.clear();
    for (const auto& [mesh, instance] : gathered_) {
        if (batches_.empty() || batches_.back().mesh != mesh)
            batches_.push_back(Batch{mesh, instances_.size(), 0});
        ++batches_.back().count;
        instances_.push_back(instance);
    }
    upload_instances();
}

void ModelRenderer::upload_instances() {
    if (instances_.empty())
        return;
    const size_t bytes = instances_.size() * sizeof(ModelInstance);
    gl_.BindBuffer(GL_ARRAY_BUFFER, instance_buffer_.id);
    if (bytes > instance_capacity_) {
        instance_capacity_ = bytes * 3 / 2;
        gl_.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(instance_capacity_), nullptr, GL_STREAM_DRAW);
    }
    gl_.BufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), instances_.data());
}

void ModelRenderer::draw(const CameraView& view, const SceneLight& light) {
    if (batches_.empty())
        return;
    lit_.use();
    lit_.set(u_view_projection_, view.view_projection);
    lit_.set(u_light_direction_, light.direction);
    lit_.set(u_light_color_, light.color);
    gl_.Disable(GL_BLEND);
    gl_.DepthMask(GL_TRUE);
    draw_geometry();
}

void ModelRenderer::draw_depth(const Mat4& light_view_projection) {
    if (batches_.empty())
        return;
    depth_.use();
    depth_.set(u_depth_view_projection_, light_view_projection);
    draw_geometry();
}

void ModelRenderer::draw_geometry() {
    gl_.BindBuffer(GL_ARRAY_BUFFER, instance_buffer_.id);
    for (const Batch& b : batches_) {
        gl_.BindVertexArray(b.mesh->vao);
        point_model_instances(gl_, b.first);
        gl_.DrawElementsInstanced(GL_TRIANGLES, b.mesh->index_count, GL_UNSIGNED_INT, nullptr,
                                  GLsizei(b.count));
    }
    gl_.BindVertexArray(0);
}

} // namespace engine
