// Draws every active VoxelBox of a scene as a lit box, all boxes of a kind in one instanced draw
// call: a unit cube once on the GPU, and per box only its matrix and colour.
#pragma once

#include <vector>

#include "engine/math/types.h"
#include "engine/render/gl_api.h"
#include "engine/render/render_stats.h"
#include "engine/render/shader_program.h"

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

    // Collects the scene's boxes: opaque ones, and translucent ones sorted far to near.
    void gather(const Scene& scene, const CameraView& view);
    // Opaque boxes with depth writes, then translucent ones blended over them.
    void draw(const CameraView& view, const SceneLight& light, RenderStats& stats);
    size_t box_count() const { return opaque_.size() + translucent_.size(); }

private:
    void draw_instances(const std::vector<BoxInstance>& boxes, RenderStats& stats);
    const GlApi& gl_;
    ShaderProgram program_;
    int u_view_projection_, u_light_direction_, u_light_color_;
    unsigned vao_ = 0, cube_vbo_ = 0, cube_ibo_ = 0, instance_vbo_ = 0;
    size_t instance_capacity_ = 0; // bytes
    std::vector<BoxInstance> opaque_, translucent_;
    std::vector<std::pair<float, BoxInstance>> sort_scratch_;
};

} // namespace engine
