// The world's lighting as GLSL, shared by the box and the model shaders so both read alike: a
// hemisphere ambient (warm ground below, blue-grey sky above), the sun's diffuse scaled by the
// shadow, corner occlusion, and a gentle fog toward the background over the far half of the view.
//
// Vertex side: put `lighting_vertex_glsl()` before `main` and call
// `light_vertex(albedo, unit_world_normal, occlusion, world_position)`. Fragment side: put
// `lighting_fragment_glsl()` before `main`; `faces_sun()` says whether the sun reaches the face at
// all and `lit_color(shadow)` gives the finished colour. Look the uniforms up once with
// `LightingUniforms` and `set` them with the program in use.
#pragma once

#include <string>

namespace engine {

class ShaderProgram;
struct CameraView;
struct SceneLight;

const char* lighting_vertex_glsl();
const char* lighting_fragment_glsl();

// A lit shader's whole source: the shadow map's code with SHADOWS defined when `shadows`, then
// the lighting's, then `main_glsl`.
std::string lit_vertex_source(bool shadows, const char* main_glsl);
std::string lit_fragment_source(bool shadows, const char* main_glsl);

struct LightingUniforms {
    explicit LightingUniforms(const ShaderProgram& program);
    void set(const ShaderProgram& program, const CameraView& view, const SceneLight& light) const;
    int light_direction, light_color, camera_position, camera_forward, fog_color, fog_range;
};

} // namespace engine
