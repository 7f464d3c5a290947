// The lighting is worked out per vertex: faces of boxes and voxel meshes are flat, so the normal,
// the ambient and the sun's diffuse are the same at every corner of a face, and the corner
// occlusion enters linearly, so interpolating the products is exact. The fragment shader only
// adds the shadowed sun and the fog. The fog's depth along the view is affine in the position,
// so it interpolates exactly too.
#include "engine/render/world_lighting.h"

#include "engine/render/box_renderer.h"
#include "engine/render/camera_view.h"
#include "engine/render/shader_program.h"
#include "engine/render/shadow_map.h"

namespace engine {

const char* lighting_vertex_glsl() {
    // The sun and the sky together stay about at 1 on a face turned to both, so colours keep
    // their hue; occlusion darkens the ambient fully and the sun by half.
    return R"(
uniform vec3 u_light_direction;
uniform vec3 u_light_color;
uniform vec3 u_camera_position;
uniform vec3 u_camera_forward;
out vec3 v_ambient;
out vec3 v_sun;
out float v_depth;
void light_vertex(vec3 albedo, vec3 n, float occlusion, vec3 world) {
    vec3 ambient = mix(vec3(0.34, 0.32, 0.30), vec3(0.52, 0.56, 0.62), n.y * 0.5 + 0.5);
    float diffuse = max(dot(n, -u_light_direction), 0.0);
    v_ambient = albedo * ambient * occlusion;
    v_sun = albedo * u_light_color * (diffuse * 0.62 * (0.5 + 0.5 * occlusion));
    v_depth = dot(world - u_camera_position, u_camera_forward);
}
// A face normal through an instance matrix: by its cofactors (the inverse transpose up to scale),
// so stretched boxes keep true normals, turned outward again when the matrix mirrors.
vec3 instance_normal(vec3 n, mat4 model) {
    vec3 c0 = model[0].xyz, c1 = model[1].xyz, c2 = model[2].xyz;
    vec3 w = n.x * cross(c1, c2) + n.y * cross(c2, c0) + n.z * cross(c0, c1);
    return normalize(dot(c0, cross(c1, c2)) < 0.0 ? -w : w);
}
)";
}

const char* lighting_fragment_glsl() {
    return R"(
in vec3 v_ambient;
in vec3 v_sun;
in float v_depth;
uniform vec3 u_fog_color;
uniform vec3 u_fog_range;
bool faces_sun() {
    return v_sun.r + v_sun.g + v_sun.b > 0.0;
}
// The sun's share that reaches this fragment: the shadow map's where shadows are drawn and the
// face is turned to the sun (a face turned away has no sun to shade).
float sun_shadow() {
#ifdef SHADOWS
    return faces_sun() ? shadow_factor() : 1.0;
#else
    return 1.0;
#endif
}
vec3 lit_color(float shadow) {
    vec3 lit = min(v_ambient + v_sun * shadow, vec3(1.0));
    float fog = smoothstep(u_fog_range.x, u_fog_range.y, v_depth) * u_fog_range.z;
    return mix(lit, u_fog_color, fog);
}
)";
}

std::string lit_vertex_source(bool shadows, const char* main_glsl) {
    const std::string shadow =
        shadows ? std::string("#define SHADOWS 1\n") + ShadowMap::vertex_glsl() : "";
    return shadow + lighting_vertex_glsl() + main_glsl;
}

std::string lit_fragment_source(bool shadows, const char* main_glsl) {
    const std::string shadow =
        shadows ? std::string("#define SHADOWS 1\n") + ShadowMap::fragment_glsl() : "";
    return shadow + lighting_fragment_glsl() + main_glsl;
}

LightingUniforms::LightingUniforms(const ShaderProgram& program)
    : light_direction(program.uniform("u_light_direction")),
      light_color(program.uniform("u_light_color")),
      camera_position(program.uniform("u_camera_position")),
      camera_forward(program.uniform("u_camera_forward")),
      fog_color(program.uniform("u_fog_color")), fog_range(program.uniform("u_fog_range")) {}

void LightingUniforms::set(const ShaderProgram& program, const CameraView& view,
                           const SceneLight& light) const {
    program.set(light_direction, light.direction);
    program.set(light_color, light.color);
    program.set(camera_position, view.position);
    program.set(camera_forward, view.forward);
    program.set(fog_color, Vec3(view.background));
    // Fog from half the camera's range to its end, at most 70% thick.
    program.set(fog_range, Vec3(view.far_clip * 0.5f, view.far_clip, 0.7f));
}

} // namespace engine
