// The arena camera's follow, shake and zoom.
#include "game/arena/camera_behaviour.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene.h"
#include "engine/math/vector_ops.h"
#include "engine/render/camera_view.h"
#include "engine/runtime/engine.h"
#include "game/arena/demo_stage.h"

namespace TarkelVoxel {

engine::Ref<engine::Object> CameraBehaviour::CameraShaker;
float CameraBehaviour::CameraSize = 0.0f;

namespace {

constexpr float kShakeDecay = -0.8f;
constexpr float kZoomEase = 0.15f;
constexpr float kFollowRate = 6.0f;
constexpr float kShakeReach = 0.5f;
constexpr float kZoomIn = 0.8f;
constexpr float kClosestZoom = 0.7f;
constexpr float kDegToRad = 0.017453292f;
const engine::Color kShakeTint{0.6f, 0.3f, 0.3f, 1.0f};

// Clamped to a range of that width centred on 0; an empty (or undefined) range gives 0.
float clamp_centred(float v, float range) {
    if (!(range > 0.0f))
        return 0.0f;
    return std::clamp(v, -range / 2.0f, range / 2.0f);
}

} // namespace

engine::Camera* CameraBehaviour::main_camera() {
    // Cached: finding it walks the whole scene, thousands of objects in a busy arena.
    engine::Camera* cam = camera_.get();
    if (cam == nullptr || !cam->is_active()) {
        cam = engine::find_main_camera(scene());
        camera_ = cam;
    }
    return cam;
}

void CameraBehaviour::awake() {
    engine::Camera* cam = main_camera();
    if (cam == nullptr)
        throw std::runtime_error("the arena camera rig finds no main camera");
    cam->orthographic = true;
    engine::Transform* shaker = cam->transform().parent();
    if (shaker == nullptr)
        throw std::runtime_error("the main camera needs a parent to shake");
    CameraShaker = &shaker->object();
    CameraSize = cam->orthographic_size;
}

engine::Object* CameraBehaviour::Player() {
    DemoStage* stage = DemoStage::Main.get();
    return stage ? stage->CurrentPlayer.get() : nullptr;
}

void CameraBehaviour::update() {
    if (engine::Object* shaker = CameraShaker.get()) {
        engine::Transform& tf = shaker->transform();
        tf.set_local_position(tf.local_position() * kShakeDecay);
    }
    engine::Camera* cam = main_camera();
    if (cam == nullptr)
        return;
    cam->orthographic_size += (CameraSize - cam->orthographic_size) * kZoomEase;
    if (Player() != nullptr)
        Follow(*cam);
}

void CameraBehaviour::Follow(engine::Camera& cam) {
    DemoStage* stage = DemoStage::Main.get();
    engine::Object* ground = stage ? stage->MainGround.get() : nullptr;
    if (ground == nullptr)
        return;
    engine::Vec3 p = Player()->transform().local_position();
    engine::Vec3 g = ground->transform().local_scale();
    float size = cam.orthographic_size;
    float pitch = cam.transform().euler_angles().x;
    // + 0 turns a pitch read back as -0 into +0, so an untilted camera's depth is unlimited.
    float s = std::sin(pitch * kDegToRad) + 0.0f;
    float x = clamp_centred(p.x, g.x - gap - 2.0f * size * cam.aspect());
    // A camera with no tilt sees an unlimited depth: the range is empty and z stays 0.
    float z = clamp_centred(p.z, g.y - gap - 2.0f * size / s);
    engine::Transform& rig = transform();
    float t = std::clamp(kFollowRate * delta_time(), 0.0f, 1.0f);
    rig.set_local_position(engine::blend(rig.local_position(), engine::Vec3(x, p.y, z), t));
}

void CameraBehaviour::CameraShake() {
    if (engine::Object* shaker = CameraShaker.get()) {
        engine::Vec2 u = shaker->engine().random().inside_unit_circle();
        shaker->transform().set_local_position(
            engine::Vec3(u.x * kShakeReach, u.y * kShakeReach, 0.0f));
    }
    DemoStage* stage = DemoStage::Main.get();
    if (stage == nullptr)
        return;
    if (engine::Light* light = stage->MainLight.get())
        light->color = kShakeTint;
    if (engine::Camera* cam = engine::find_main_camera(stage->scene()))
        cam->orthographic_size =
            std::clamp(cam->orthographic_size * kZoomIn, kClosestZoom * CameraSize, CameraSize);
}

} // namespace TarkelVoxel
