/*
 * Picks the camera a scene is drawn through and turns its pose and lens into matrices. The search
 * walks the scene's objects in stored order, once for the tag and once without it, so that order
 * decides between several candidates. The result, null included, can go straight to camera_view,
 * which clamps the lens values before building the projection. Nothing is kept between calls.
 */
#include "engine/render/camera_view.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/scene.h"
#include "engine/render/camera.h"

namespace engine {

namespace {

Camera* first_active_camera(const Scene& scene, bool main_only) {
    for (const auto& o : scene.objects()) {
        if (!o || o->destroying() || !o->active_in_hierarchy())
            continue;
        if (main_only && o->tag != "MainCamera")
            continue;
        for (const auto& c : o->components())
            if (auto* cam = dynamic_cast<Camera*>(c.get()))
                if (cam->enabled && !cam->destroying())
                    return cam;
    }
    return nullptr;
}

} // namespace

Camera* find_main_camera(const Scene& scene) {
    if (Camera* c = first_active_camera(scene, true))
        return c;
    return first_active_camera(scene, false);
}

CameraView camera_view(const Camera* camera, float aspect) {
    CameraView v;
    // A viewport of zero height or width must not put a zero or negative aspect into the
    // projections, which divide by it.
    aspect = std::max(aspect, 1e-4f);
    Quat rotation = quat_identity();
    float fov = 60.0f, near_clip = 0.1f, far_clip = 500.0f;
    if (camera != nullptr) {
        const Transform& t = camera->transform();
        v.position = t.position();
        rotation = t.rotation();
        fov = camera->field_of_view;
        near_clip = camera->near_clip;
        far_clip = camera->far_clip;
        v.background = camera->background;
    } else {
        v.position = {0.0f, 1.0f, -10.0f};
        v.background = kNoCameraBackground;
    }
    // Keep the clip range usable whatever a scene says.
    near_clip = std::max(near_clip, 1e-3f);
    // Both projections divide by far minus near, so the two must differ: near 0.1 with far 0 gives
    // far 0.101.
    far_clip = std::max(far_clip, near_clip * 1.01f);
    v.forward = rotation * Vec3(0.0f, 0.0f, 1.0f);
    v.near_clip = near_clip;
    v.far_clip = far_clip;
    // The inverse of the camera's position and rotation; its scale does not change the view.
    v.view = glm::mat4_cast(glm::conjugate(rotation)) * glm::translate(Mat4(1.0f), -v.position);
    if (camera != nullptr && camera->orthographic) {
        // Half the visible height: size 5 at aspect 2 shows 20 units across and 10 up.
        float h = std::max(camera->orthographic_size, 1e-4f);
        v.projection = glm::orthoLH_NO(-h * aspect, h * aspect, -h, h, near_clip, far_clip);
    } else {
        float f = std::clamp(fov, 1.0f, 179.0f);
        v.projection = glm::perspectiveLH_NO(glm::radians(f), aspect, near_clip, far_clip);
    }
    v.view_projection = v.projection * v.view;
    return v;
}

} // namespace engine
