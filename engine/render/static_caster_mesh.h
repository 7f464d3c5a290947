// The shadow casters among the boxes that stay still, as one prebuilt depth mesh with the faces
// between touching boxes dropped and coplanar neighbours merged (box_face_merge): far fewer
// triangles for the depth pass than a cube per box. A box joins once its matrix has stayed the
// same for a few frames and leaves when it changes; the mesh is rebuilt only then, or when a box
// in it is no longer drawn. Boxes not in the mesh are drawn as instances, as before.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/types.h"
#include "engine/render/box_face_merge.h"
#include "engine/render/gl_api.h"
#include "engine/render/render_stats.h"
#include "engine/render/shader_program.h"

namespace engine {

class StaticCasterMesh {
public:
    // Frames a box's matrix must stay unchanged before it joins the mesh, so that a box that
    // moves now and then does not rebuild it every few frames.
    static constexpr uint32_t kStillFrames = 8;

    StaticCasterMesh(const GlApi& gl, bool es);
    ~StaticCasterMesh();
    StaticCasterMesh(const StaticCasterMesh&) = delete;
    StaticCasterMesh& operator=(const StaticCasterMesh&) = delete;

    // This frame's opaque boxes: who each is (stable from frame to frame while it lives) and its
    // matrix. Sets `in_mesh[i]` for the boxes the mesh draws; rebuilds it when that set changed.
    void update(const std::vector<const void*>& ids, const std::vector<Mat4>& models,
                std::vector<uint8_t>& in_mesh);
    // Forgets every box: the next frames draw them all as instances until they are still again.
    void clear();
    // The mesh's depth, with the light's view-projection, faces culled as the caller set.
    void draw_depth(const Mat4& light_view_projection, RenderStats& stats) const;

private:
    struct Tracked {
        Mat4 model;
        uint32_t still = 0;
        bool aligned = false, in_mesh = false;
    };
    // Carries what was known of each box over to this frame's order; true when a box in the
    // mesh is gone.
    bool reorder(const std::vector<const void*>& ids);
    void build();

    const GlApi& gl_;
    ShaderProgram program_;
    int u_view_projection_;
    unsigned vao_ = 0, vbo_ = 0;
    size_t capacity_ = 0, vertex_count_ = 0;
    std::vector<const void*> ids_;
    std::vector<Tracked> tracked_;
    std::vector<BoxBounds> bounds_;
    std::vector<Vec3> triangles_;
};

} // namespace engine
