// The arena's camera rig: eases after the stage's player while keeping the view on the ground,
// and shakes, zooms in and tints the stage light on each enemy death. The follow moves the rig
// (this object), the shake the shaker (the main camera's parent), the zoom the camera's size.
#pragma once

#include "engine/core/class_registry.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/camera.h"

namespace TarkelVoxel {

class CameraBehaviour : public engine::Component {
public:
    // Set when the component is created; shared by the whole program.
    static engine::Ref<engine::Object> CameraShaker;
    static float CameraSize;
    static constexpr float gap = 1.0f; // margin kept inside the ground on each axis

    static void describe(engine::ClassInfo<CameraBehaviour>& c) {
        c.op("CameraShake", &CameraBehaviour::Shake);
    }

    void awake() override;
    void update() override;

    // On each enemy death during a match.
    static void CameraShake();

    // The live stage's player character, or null.
    static engine::Object* Player();

private:
    void Shake() { CameraShake(); }
    engine::Camera* main_camera();
    void Follow(engine::Camera& cam);

    engine::Ref<engine::Camera> camera_;
};

} // namespace TarkelVoxel
