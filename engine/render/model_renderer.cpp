// Model drawing. The lighting, shadow and fog are the boxes' (world_lighting, shadow_map), with
// the mesh's corner occlusion darkening the light. As for boxes, the faces turned away from the
// camera are culled (and in the shadow pass those turned away from the light), with the cull
// reversed for a mirrored copy and left off for one the near plane may cut.
#include "engine/render/model_renderer.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <optional>
#include <string>

#include "engine/core/scene.h"
#include "engine/render/camera_view.h"
#include "engine/render/shadow_map.h"
#include "engine/render/voxel_model.h"
#include "engine/render/world_lighting.h"

namespace engine {

namespace {

const char* kLitVertexMain = R"(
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
void main() {
    mat4 model = mat4(a_model0, a_model1, a_model2, a_model3);
    vec3 n = instance_normal(a_normal, model);
    vec4 world = model * vec4(a_position, 1.0);
    light_vertex(a_color.rgb * a_tint.rgb, n, a_occlusion, world.xyz);
#ifdef SHADOWS
    shadow_position(world.xyz, n);
#endif
    gl_Position = u_view_projection * world;
}
)";

const char* kLitFragmentMain = R"(
out vec4 frag_color;
void main() {
    frag_color = vec4(lit_color(sun_shadow()), 1.0);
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

// A sphere about the model's origin that holds its mesh: the mesh's half size in voxels, through
// the matrix's columns.
float bounding_radius(const Mat4& m, const GpuModelMesh& mesh) {
    const Vec3 half = mesh.size * 0.5f;
    return half.x * glm::length(Vec3(m[0])) + half.y * glm::length(Vec3(m[1])) +
           half.z * glm::length(Vec3(m[2]));
}

} // namespace

ModelRenderer::ModelRenderer(const GlApi& gl, bool es, std::filesystem::path models_folder,
                             Log& log)
    : gl_(gl), lit_(gl, es, false), lit_shadowed_(gl, es, true),
      depth_(gl, es, ShadowMap::instanced_depth_vertex(), ShadowMap::depth_fragment(),
             depth_attributes()),
      instance_buffer_(gl), meshes_(gl, std::move(models_folder), instance_buffer_.id, log) {
    u_depth_view_projection_ = depth_.uniform("u_view_projection");
}

ModelRenderer::LitProgram::LitProgram(const GlApi& gl, bool es, bool shadows)
    : program(gl, es, lit_vertex_source(shadows, kLitVertexMain).c_str(),
              lit_fragment_source(shadows, kLitFragmentMain).c_str(), lit_attributes()),
      view_projection(program.uniform("u_view_projection")), lighting(program), shadow(program) {}

ModelRenderer::~ModelRenderer() = default;

void ModelRenderer::gather(const Scene& scene) {
    gather(scene, nullptr, nullptr);
}

void ModelRenderer::gather(const Scene& scene, const CameraView& view) {
    const Frustum seen(view.view_projection);
    gather(scene, &seen, &view);
}

void ModelRenderer::gather(const Scene& scene, const Frustum* seen, const CameraView* view) {
    const std::optional<NearPlane> near_plane =
        view ? std::optional<NearPlane>(NearPlane(view->view_projection)) : std::nullopt;
    gathered_.clear();
    for (const auto& o : scene.objects()) {
        if (!o || o->destroying() || !o->active_in_hierarchy())
            continue;
        for (const auto& c : o->components()) {
            const auto* m = dynamic_cast<const VoxelModel*>(c.get());
            if (m == nullptr || !m->enabled || m->destroying() || m->tint.a <= 0.0f)
                continue;
            if (const GpuModelMesh* mesh = meshes_.get(m->file, m->index)) {
                const Mat4 matrix = model_matrix(*m);
                const float radius = bounding_radius(matrix, *mesh);
                const bool mirrored = glm::determinant(glm::mat3(matrix)) < 0.0f;
                const bool cut = near_plane && near_plane->may_meet(Vec3(matrix[3]), radius);
                const Faces faces = cut ? (mirrored ? Faces::AllMirrored : Faces::All)
                                        : (mirrored ? Faces::NearMirrored : Faces::Near);
                gathered_.push_back(Gathered{mesh, faces, ModelInstance{matrix, m->tint}, radius});
            }
        }
    }
    // Grouped by mesh; the order within a group does not matter for opaque drawing, and an
    // in-place sort keeps a steady frame free of allocations.
    std::sort(gathered_.begin(), gathered_.end(), [](const Gathered& a, const Gathered& b) {
        return a.mesh != b.mesh ? a.mesh < b.mesh : a.faces < b.faces;
    });
    instances_.clear();
    if (seen != nullptr)
        batch([seen](const Vec3& c, float r) { return !seen->outside(c, r); }, batches_);
    else
        batch({}, batches_);
    visible_count_ = instances_.size();
    upload_instances(0);
}

void ModelRenderer::batch(const Keep& keep, std::vector<Batch>& out) {
    out.clear();
    for (const Gathered& g : gathered_) {
        if (keep && !keep(Vec3(g.instance.model[3]), g.radius))
            continue;
        if (out.empty() || out.back().mesh != g.mesh || out.back().faces != g.faces)
            out.push_back(Batch{g.mesh, g.faces, instances_.size(), 0});
        ++out.back().count;
        instances_.push_back(g.instance);
    }
}

void ModelRenderer::upload_instances(size_t from) {
    if (instances_.size() <= from)
        return;
    // Room for every gathered model twice over: the ones in view, then the shadow casters.
    const size_t needed = 2 * gathered_.size() * sizeof(ModelInstance);
    gl_.BindBuffer(GL_ARRAY_BUFFER, instance_buffer_.id);
    if (needed > instance_capacity_) {
        instance_capacity_ = needed * 3 / 2;
        gl_.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(instance_capacity_), nullptr, GL_STREAM_DRAW);
        from = 0; // the old contents are gone
    }
    gl_.BufferSubData(GL_ARRAY_BUFFER, GLintptr(from * sizeof(ModelInstance)),
                      GLsizeiptr((instances_.size() - from) * sizeof(ModelInstance)),
                      instances_.data() + from);
}

void ModelRenderer::draw(const CameraView& view, const SceneLight& light, const ShadowMap* shadow,
                         RenderStats& stats) {
    if (batches_.empty())
        return;
    const LitProgram& lit = shadow != nullptr ? lit_shadowed_ : lit_;
    lit.program.use();
    lit.program.set(lit.view_projection, view.view_projection);
    lit.lighting.set(lit.program, view, light);
    if (shadow != nullptr)
        shadow->bind(lit.program, lit.shadow, 1);
    gl_.Disable(GL_BLEND);
    gl_.DepthMask(GL_TRUE);
    draw_batches(batches_, Pass::Lit, stats);
}

void ModelRenderer::draw_depth(const ShadowPass& pass, RenderStats& stats) {
    if (gathered_.empty())
        return;
    // The casters go after the models in view in the instance buffer.
    instances_.resize(visible_count_);
    batch([&pass](const Vec3& c, float r) { return pass.casts(c, r); }, caster_batches_);
    upload_instances(visible_count_);
    if (caster_batches_.empty())
        return;
    depth_.use();
    depth_.set(u_depth_view_projection_, pass.light_view_projection());
    draw_batches(caster_batches_, Pass::Depth, stats);
}

void ModelRenderer::draw_geometry() {
    RenderStats ignored;
    draw_batches(batches_, Pass::Geometry, ignored);
}

void ModelRenderer::draw_batches(const std::vector<Batch>& batches, Pass pass, RenderStats& stats) {
    gl_.BindBuffer(GL_ARRAY_BUFFER, instance_buffer_.id);
    for (const Batch& b : batches) {
        // Both projections turn outward faces clockwise on their target, as for boxes: culling
        // GL_FRONT drops those turned away. The light's near plane is far behind every caster.
        const bool cut = b.faces == Faces::All || b.faces == Faces::AllMirrored;
        const bool mirrored = b.faces == Faces::NearMirrored || b.faces == Faces::AllMirrored;
        if (pass == Pass::Geometry || (pass == Pass::Lit && cut)) {
            gl_.Disable(GL_CULL_FACE);
        } else {
            gl_.Enable(GL_CULL_FACE);
            gl_.CullFace(mirrored ? GL_BACK : GL_FRONT);
        }
        const GpuModelMesh::Part& part = pass == Pass::Depth ? b.mesh->shape : b.mesh->drawn;
        gl_.BindVertexArray(part.vao);
        point_model_instances(gl_, b.first);
        gl_.DrawElementsInstanced(GL_TRIANGLES, part.index_count, GL_UNSIGNED_INT, nullptr,
                                  GLsizei(b.count));
        stats.add_draw(b.count, size_t(part.index_count) / 3);
    }
    gl_.Disable(GL_CULL_FACE);
    gl_.CullFace(GL_BACK);
    gl_.BindVertexArray(0);
}

} // namespace engine
