// The engine's math types: GLM in 32-bit floats. Quaternions are (x, y, z, w) in meaning;
// GLM's constructor takes w first, so build them with quat_xyzw().
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// Colours are (r, g, b, a) in [0, 1].
using Color = glm::vec4;

inline Quat quat_identity() {
    return Quat(1.0f, 0.0f, 0.0f, 0.0f);
}
inline Quat quat_xyzw(float x, float y, float z, float w) {
    return Quat(w, x, y, z);
}

} // namespace engine
