// Draws every active VoxelModel of a scene: all copies of one mesh in one instanced draw call
// (per copy only its matrix and tint), lit and shadowed like the voxel boxes. The
// gathered copies can also be drawn as depth only, from a light, for a shadow map.
#pragma once

#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

#include "engine/math/types.h"
#include "engine/render/box_renderer.h"
#include "engine/render/frame_fingerprint.h"
#include "engine/render/gl_api.h"
#include "engine/render/model_instance.h"
#include "engine/render/model_mesh_cache.h"
#include "engine/render/render_stats.h"
#include "engine/render/shader_program.h"
#include "engine/render/shadow_map.h"
#include "engine/render/world_lighting.h"

namespace engine {

class Scene;
class Log;
struct CameraView;

class ModelRenderer {
public:
    // Model files are read from `models_folder` (assets/models).
    ModelRenderer(const GlApi& gl, bool es, std::filesystem::path models_folder, Log& log);
    ~ModelRenderer();
    ModelRenderer(const ModelRenderer&) = delete;
    ModelRenderer& operator=(const ModelRenderer&) = delete;

    // Collects the scene's models, grouped by mesh, keeps those `view` can see (all of them
    // without a view), and uploads their instances. Meshes not yet seen are read, meshed and
    // uploaded here.
    void gather(const Scene& scene, const CameraView& view);
    void gather(const Scene& scene);
    // The kept models, lit, with depth writes, their faces turned away from the camera culled;
    // shaded by `shadow` when given (drawn this frame), else lit everywhere. Each draw call is
    // counted in `stats`.
    void draw(const CameraView& view, const SceneLight& light, const ShadowMap* shadow,
              RenderStats& stats);
    // The depth of the gathered models that the pass says cast (in the light's box, in view or
    // not), through the renderer's own depth shader, from the faces turned to the light only;
    // the caller binds the depth target and sets the viewport.
    void draw_depth(const ShadowPass& pass, RenderStats& stats);
    // The kept geometry, every face, with the program the caller has bound: its inputs at the
    // locations of model_attrib (position 0, instance matrix columns 4..7).
    void draw_geometry();

    // The scene's drawable models, in view or not; those kept; the calls that draw them.
    size_t model_count() const { return gathered_.size(); }
    size_t visible_count() const { return visible_count_; }
    size_t draw_calls() const { return batches_.size(); }
    size_t mesh_count() const { return meshes_.mesh_count(); }
    // What the last gather collected, every model with its mesh, pose and tint, into a
    // fingerprint.
    void add_to(FrameHasher& h) const {
        h.add(gathered_.size());
        for (const Gathered& g : gathered_) {
            h.add(reinterpret_cast<uintptr_t>(g.mesh));
            h.add_matrix(g.instance.model);
            h.add_color(g.instance.tint);
        }
    }

private:
    // One lit program: with the shadow map's sampling or without it.
    struct LitProgram {
        LitProgram(const GlApi& gl, bool es, bool shadows);
        ShaderProgram program;
        int view_projection;
        LightingUniforms lighting;
        ShadowUniforms shadow;
    };
    // Which faces of a copy are drawn: its outward faces wind counter-clockwise in the mesh, so
    // the faces turned away are culled, the other way round when its matrix mirrors it, and in
    // view none when the camera's near plane may cut it open (its inside shows through the cut).
    enum class Faces : uint8_t { Near, NearMirrored, All, AllMirrored };
    struct Batch {
        const GpuModelMesh* mesh;
        Faces faces;
        size_t first, count;
    };
    struct Gathered {
        const GpuModelMesh* mesh;
        Faces faces;
        ModelInstance instance;
        float radius; // of a sphere about the instance's origin that holds it
    };
    enum class Pass { Lit, Depth, Geometry };
    // The instance buffer, made before the mesh cache that binds it into every mesh's VAO.
    struct Buffer {
        explicit Buffer(const GlApi& gl) : gl(gl) { gl.GenBuffers(1, &id); }
        ~Buffer() { gl.DeleteBuffers(1, &id); }
        Buffer(const Buffer&) = delete;
        Buffer& operator=(const Buffer&) = delete;
        const GlApi& gl;
        unsigned id = 0;
    };
    void gather(const Scene& scene, const Frustum* seen, const CameraView* view);
    // Appends the gathered instances whose sphere `keep` keeps (all, without it) to instances_,
    // as batches of one mesh.
    using Keep = std::function<bool(const Vec3& centre, float radius)>;
    void batch(const Keep& keep, std::vector<Batch>& out);
    // Instances from `from` on, into the instance buffer at the same place.
    void upload_instances(size_t from);
    // The meshes as drawn, or for depth their bare shape; the faces culled as the pass needs
    // (none for the caller's own program).
    void draw_batches(const std::vector<Batch>& batches, Pass pass, RenderStats& stats);

    const GlApi& gl_;
    LitProgram lit_, lit_shadowed_;
    ShaderProgram depth_;
    int u_depth_view_projection_;
    Buffer instance_buffer_;
    size_t instance_capacity_ = 0; // bytes
    ModelMeshCache meshes_;
    std::vector<Gathered> gathered_;
    // The models in view, then (during the shadow pass) the casters.
    std::vector<ModelInstance> instances_;
    size_t visible_count_ = 0;
    std::vector<Batch> batches_, caster_batches_;
};

} // namespace engine
