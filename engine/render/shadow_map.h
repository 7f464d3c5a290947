// The sun's shadow map: a depth texture drawn from the scene's main light with an orthographic
// projection fitted around what the camera sees nearby, then sampled by lit shaders.
//
// Drawing side: `begin(fit)`, each caster draws its depth with `fit.view_projection` (position
// only, any shader), `end()`. Sampling side: put `vertex_glsl()` in the vertex shader and call
// `shadow_position(world_position, unit_world_normal)` there; put `fragment_glsl()` in the
// fragment shader, where `shadow_factor()` is then 0 in full shadow and 1 in full light. Look up
// the uniforms once with `ShadowUniforms` and `bind` the map before drawing.
#pragma once

#include "engine/math/types.h"
#include "engine/render/gl_api.h"
#include "engine/render/view_volume.h"

namespace engine {

struct CameraView;
class ShaderProgram;

// Where the light's orthographic box sits: fitted to the part of the camera's view within
// `distance` of it, a sphere so that turning the camera leaves its size alone, and moved in
// whole texels so that moving the camera does not make shadow edges crawl.
struct ShadowFit {
    Mat4 view_projection{1.0f}; // world to the light's clip space, for the depth pass
    Mat4 sampling{1.0f};        // world to the map's [0, 1] texture space and depth
    float texel_world = 0.0f;   // one texel of the map in world units
};

// `light_direction` is the way the light travels (unit length). `map_size` in texels.
ShadowFit fit_shadow(const CameraView& view, const Vec3& light_direction, float distance,
                     int map_size);

// What the casters draw their depth for: the light's view-projection, and which casters can
// shade anything the camera sees.
class ShadowPass {
public:
    ShadowPass(const ShadowFit& fit, const CameraView& view, const Vec3& light_direction);
    const Mat4& light_view_projection() const { return light_view_projection_; }
    // The way the light travels, unit length.
    const Vec3& light_direction() const { return light_direction_; }
    // Whether a caster within this sphere lies in the light's box and, moved along the light,
    // comes into the camera's view: one that does not shades nothing that is seen.
    bool casts(const Vec3& centre, float radius) const;

private:
    Mat4 light_view_projection_;
    Frustum light_box_, seen_;
    Vec3 light_direction_;
    // Added to a caster's radius against the view: the receivers' offset along their normal and
    // the filter's reach, a few texels.
    float margin_;
};

// The uniform locations the GLSL code declares, looked up in one program.
struct ShadowUniforms {
    explicit ShadowUniforms(const ShaderProgram& program);
    int map, matrix, texel;
};

class ShadowMap {
public:
    // A square depth texture of `size` texels. Throws RenderError when the driver cannot make it.
    ShadowMap(const GlApi& gl, int size);
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    int size() const { return size_; }

    // Binds the map's framebuffer and clears it; depth writes on, colour off, a slope-scaled
    // depth offset against acne. `fit` is kept for `bind`.
    void begin(const ShadowFit& fit);
    // Gives back the framebuffer and viewport that were bound at `begin`, with colour writes on.
    void end();

    // With `program` in use: the map on texture unit `unit`, its matrix and texel size.
    void bind(const ShaderProgram& program, const ShadowUniforms& uniforms, int unit) const;

    // Vertex-shader code: uniforms, an output and `void shadow_position(vec3, vec3)`.
    static const char* vertex_glsl();
    // Fragment-shader code: the map, the matching input and `float shadow_factor()`.
    static const char* fragment_glsl();
    // A whole depth-pass program for instanced geometry: a vertex shader taking `a_position` and
    // the instance matrix's columns `a_model0`..`a_model3` (locations are the caller's), and a
    // fragment shader that only lets depth be written.
    static const char* instanced_depth_vertex();
    static const char* depth_fragment();

private:
    const GlApi& gl_;
    int size_;
    unsigned texture_ = 0, fbo_ = 0;
    int saved_fbo_ = 0;
    int saved_viewport_[4] = {0, 0, 0, 0};
    ShadowFit fit_;
};

} // namespace engine
