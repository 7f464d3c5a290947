// The view the world is drawn from. The game's numbers are left-handed (x right, y up, z
// forward, as a camera sees them), while GL's clip space is right-handed: the projection flips
// z, so an object at +x appears on the right of a camera looking along +z.
#pragma once

#include "engine/math/types.h"

namespace engine {

class Camera;
class Scene;

struct CameraView {
    Mat4 view{1.0f};
    Mat4 projection{1.0f};
    Mat4 view_projection{1.0f};
    Vec3 position{0.0f};
    Vec3 forward{0.0f, 0.0f, 1.0f};
    float near_clip = 0.3f, far_clip = 1000.0f; // distances along `forward`
    Color background{0.0f};
};

// The first active camera tagged "MainCamera", else the first active camera; null for none.
// Not const: the renderer notes on it the aspect it draws at.
Camera* find_main_camera(const Scene& scene);

// The view of `camera` for a viewport of this aspect (width / height); null gives the default
// view: from (0, 1, -10) looking along +z with a 60 degree field of view.
CameraView camera_view(const Camera* camera, float aspect);

// What a scene with no camera clears to: a dark backdrop that suits UI-only screens.
constexpr Color kNoCameraBackground{0.11f, 0.13f, 0.19f, 1.0f};

} // namespace engine
