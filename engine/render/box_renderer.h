// Draws every active VoxelBox of a scene as a lit box, all boxes of a kind in one instanced draw
// call: a unit cube once on the GPU, and per box only its matrix and colour. The opaque boxes
// also cast the sun's shadow (draw_depth) and receive it.
#pragma once

#include <memory>
#include <vector>

#include "engine/math/types.h"
#include "engine/render/gl_api.h"
#include "engine/render/render_stats.h"
#include "engine/render/shader_program.h"
#include "engine/render/shadow_map.h"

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

    // Collects the scene's boxes (opaque ones, and translucent ones sorted far to near) and
    // uploads those that changed since the last frame.
    void gather(const Scene& scene, const CameraView& view);
    // The opaque boxes' depth, inside a ShadowMap's begin and end.
    void draw_depth(const Mat4& light_view_projection, RenderStats& stats);
    // Opaque boxes with depth writes, then translucent ones blended over them; shaded by `shadow`
    // when given (drawn this frame), else lit everywhere.
    void draw(const CameraView& view, const SceneLight& light, const ShadowMap* shadow,
              RenderStats& stats);

    size_t box_count() const { return opaque_.size() + translucent_.size(); }
    size_t opaque_count() const { return opaque_.size(); }
    const std::vector<BoxInstance>& opaque() const { return opaque_; }
    const std::vector<BoxInstance>& translucent() const { return translucent_; }

private:
    // One lit program: with the shadow map's sampling or without it.
    struct LitProgram {
        LitProgram(const GlApi& gl, bool es, bool shadows);
        ShaderProgram program;
        int view_projection, light_direction, light_color, camera_position, fog_color, fog_range;
        ShadowUniforms shadow;
    };
    // A set of instances in its own buffer, with a vertex array that reads the cube and it.
    struct InstanceSet {
        unsigned vao = 0, vbo = 0;
        size_t capacity = 0; // bytes
        std::vector<BoxInstance> uploaded;
    };
    void make_set(InstanceSet& set);
    void upload(InstanceSet& set, const std::vector<BoxInstance>& boxes);
    void draw_set(const InstanceSet& set, RenderStats& stats);

    const GlApi& gl_;
    LitProgram lit_, lit_shadowed_;
    ShaderProgram depth_program_;
    int u_depth_view_projection_;
    unsigned cube_vbo_ = 0, cube_ibo_ = 0;
    InstanceSet opaque_set_, translucent_set_;
    std::vector<BoxInstance> opaque_, translucent_;
    std::vector<std::pair<float, BoxInstance>> sort_scratch_;
};

} // namespace engine
