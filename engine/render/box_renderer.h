// Draws every active VoxelBox of a scene as a lit box, all boxes of a kind in one instanced draw
// call: a unit cube once on the GPU, and per box only its matrix and colour. The opaque boxes
// also cast the sun's shadow (draw_depth) and receive it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/types.h"
#include "engine/render/frame_fingerprint.h"
#include "engine/render/gl_api.h"
#include "engine/render/render_stats.h"
#include "engine/render/shader_program.h"
#include "engine/render/shadow_map.h"
#include "engine/render/view_volume.h"
#include "engine/render/world_lighting.h"

namespace engine {

class Scene;
struct CameraView;

// The light the boxes are lit by: a direction the light travels along, and its colour scaled
// by its intensity.
struct SceneLight {
    Vec3 direction{0.0f, -1.0f, 0.0f};
    Vec3 color{1.0f};
};

// The first active Light of the scene, or a white sun from up, front and left.
SceneLight find_scene_light(const Scene& scene);

struct BoxInstance {
    Mat4 model;
    Color color;
};

class BoxRenderer {
public:
    BoxRenderer(const GlApi& gl, bool es);
    ~BoxRenderer();
    BoxRenderer(const BoxRenderer&) = delete;
    BoxRenderer& operator=(const BoxRenderer&) = delete;

    // Collects the scene's boxes (opaque ones, and translucent ones sorted far to near), keeps
    // those the camera can see, and uploads what changed since the last frame.
    void gather(const Scene& scene, const CameraView& view);
    // The depth of the opaque boxes that the pass says cast (in the light's box, in or out of the
    // camera's view), inside a ShadowMap's begin and end: each box's outline seen from the light,
    // four triangles, in one instanced call.
    void draw_depth(const ShadowPass& pass, RenderStats& stats);
    // Opaque boxes with depth writes (their faces turned away culled), then translucent ones
    // blended over them, all faces; shaded by `shadow` when given (drawn this frame), else lit
    // everywhere.
    void draw(const CameraView& view, const SceneLight& light, const ShadowMap* shadow,
              RenderStats& stats);

    // The scene's drawable boxes, in view or not; and the opaque ones among them.
    size_t box_count() const { return gathered_; }
    size_t opaque_count() const { return opaque_.size(); }
    // What the last gather collected, every box with its matrix and colour, into a fingerprint.
    void add_to(FrameHasher& h) const {
        h.add_words(opaque_);
        h.add_words(translucent_);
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
    // A shape every instance of a set draws: the lit cube, or the outline the shadow pass draws.
    struct Shape {
        unsigned vbo = 0, ibo = 0;
        int index_count = 0;
        size_t stride = 0;
        bool normals = false;
    };
    // A set of instances in its own buffer, with a vertex array that reads its shape and it.
    struct InstanceSet {
        unsigned vao = 0, vbo = 0;
        int index_count = 0;
        size_t capacity = 0; // bytes
        std::vector<BoxInstance> uploaded;
    };
    void make_shape(Shape& shape, const void* vertices, size_t bytes, size_t stride,
                    const std::vector<uint16_t>& indices, bool normals);
    void make_set(InstanceSet& set, const Shape& shape);
    void upload(InstanceSet& set, const std::vector<BoxInstance>& boxes);
    void draw_set(const InstanceSet& set, RenderStats& stats);
    static void cull(const std::vector<BoxInstance>& boxes, const std::vector<float>& radii,
                     const Frustum& frustum, std::vector<BoxInstance>& out);
    // Moves the boxes that `moved` picks from `boxes` to `out`, keeping the order of both.
    template <typename Predicate>
    static void split_off(std::vector<BoxInstance>& boxes, std::vector<BoxInstance>& out,
                          Predicate moved);
    // Moves the boxes that must be drawn with all their faces (mirrored, or maybe cut open by
    // the near plane) from `boxes` to `whole`.
    static void split_whole(const CameraView& view, std::vector<BoxInstance>& boxes,
                            std::vector<BoxInstance>& whole);

    const GlApi& gl_;
    LitProgram lit_, lit_shadowed_;
    ShaderProgram depth_program_;
    int u_depth_view_projection_, u_depth_light_direction_;
    Shape cube_, outline_;
    InstanceSet visible_set_, whole_set_, translucent_set_, caster_set_;
    std::vector<BoxInstance> opaque_, visible_, whole_, translucent_, casters_;
    std::vector<float> opaque_radius_;
    size_t gathered_ = 0;
    std::vector<std::pair<float, BoxInstance>> sort_scratch_;
};

} // namespace engine
