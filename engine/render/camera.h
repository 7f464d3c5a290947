// A camera looking along its object's forward axis. The first active camera tagged "MainCamera"
// (or else the first active camera) draws the scene.
#pragma once

#include "engine/core/class_registry.h"
#include "engine/core/component.h"
#include "engine/math/types.h"

namespace engine {

class Camera : public Component {
public:
    bool orthographic = false;
    float orthographic_size = 5.0f; // half the view's height in world units
    float field_of_view = 60.0f;    // vertical, degrees
    float near_clip = 0.1f;
    float far_clip = 500.0f;
    Color background{0.45f, 0.7f, 0.95f, 1.0f};

    static void describe(ClassInfo<Camera>& c) {
        c.field("orthographic", &Camera::orthographic)
            .field("orthographicSize", &Camera::orthographic_size)
            .field("fieldOfView", &Camera::field_of_view)
            .field("nearClip", &Camera::near_clip)
            .field("farClip", &Camera::far_clip)
            .field("background", &Camera::background);
    }

    // Width over height of the screen (window or offscreen image) this camera last drew to;
    // 16:9 until it has drawn, as in headless runs that never draw.
    float aspect() const { return aspect_; }
    // The renderer's note of the screen it is drawing this camera to.
    void set_drawn_aspect(float aspect) { aspect_ = aspect; }

    static constexpr float kDefaultAspect = 16.0f / 9.0f;

private:
    float aspect_ = kDefaultAspect;
};

// A directional light along its object's forward axis.
class Light : public Component {
public:
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    float intensity = 1.0f;

    static void describe(ClassInfo<Light>& c) {
        c.field("color", &Light::color).field("intensity", &Light::intensity);
    }
    void inspect(nlohmann::json& out) const override;
};

} // namespace engine
