// The motor: the velocity a character aims for, its turning, jumps and dashes. Movement calls
// set the velocity and it persists; the per-frame update moves the controller by it.
#include <algorithm>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/math/rotation.h"
#include "engine/math/vector_ops.h"
#include "engine/runtime/engine.h"
#include "game/characters/character_behaviour.h"

namespace TarkelVoxel {

namespace {

constexpr float kJumpLift = 0.01f;
constexpr float kMoveClamp = 1.0f;

} // namespace

engine::Vec3 CharacterBehaviour::facing() const {
    // A character faces its local -z.
    return transform().rotation() * engine::Vec3(0.0f, 0.0f, -1.0f);
}

const engine::Camera* CharacterBehaviour::main_camera() const {
    if (const engine::Camera* c = camera_.get())
        if (c->object().tag == "MainCamera" && c->object().active_in_hierarchy())
            return c;
    camera_ = nullptr;
    for (engine::Object* o : scene().find_with_tag("MainCamera"))
        if (auto* c = o->get_component<engine::Camera>()) {
            camera_ = c;
            break;
        }
    return camera_.get();
}

void CharacterBehaviour::Move(engine::Vec2 dir, float speed) {
    if (motion_frozen())
        return;
    if (glm::dot(dir, dir) > kMoveClamp * kMoveClamp)
        dir = glm::normalize(dir) * kMoveClamp;
    AimVelocity.x = dir.x * speed;
    AimVelocity.z = dir.y * speed;
}

void CharacterBehaviour::MoveDependCamera(engine::Vec2 dir, float speed) {
    if (motion_frozen())
        return;
    // Without a main camera the world axes stand in for the camera's.
    const engine::Camera* cam = main_camera();
    engine::Quat view = cam ? cam->transform().rotation() : engine::quat_identity();
    engine::Vec3 up = view * engine::Vec3(0, 1, 0);
    engine::Vec3 forward = view * engine::Vec3(0, 0, 1);
    engine::Vec3 right = view * engine::Vec3(1, 0, 0);
    // Forward input goes along both up and forward: for any downward tilt their horizontal
    // parts add up along the camera's horizontal view direction.
    engine::Vec3 v = up * dir.y + forward * dir.y + right * dir.x;
    v.y = 0.0f;
    v = engine::normalize_safe(v);
    AimVelocity.x = v.x * speed;
    AimVelocity.z = v.z * speed;
}

void CharacterBehaviour::Stop() {
    Move(engine::Vec2(0.0f), 0.0f);
}

void CharacterBehaviour::Rotate(const engine::Quat& q) {
    float yaw = engine::to_euler(q).y;
    transform().set_rotation(engine::euler(0.0f, yaw, 0.0f));
    if (AniDash()) {
        engine::Vec3 v = facing() * behaviourSetting.DashSpeed;
        AimVelocity.x = v.x;
        AimVelocity.z = v.z;
    }
}

void CharacterBehaviour::RotateDependCamera(const engine::Quat& q) {
    const engine::Camera* cam = main_camera();
    Rotate(cam ? q * cam->transform().rotation() : q);
}

void CharacterBehaviour::Jump(float power) {
    BreakAttack();
    if (CurrentJumpCount >= behaviourSetting.JumpCount)
        return;
    // Straight up, past the ground contact, not through the controller's move.
    transform().translate(engine::Vec3(0.0f, kJumpLift, 0.0f));
    AimVelocity.y = std::clamp(power, 0.0f, 1.0f) * float(behaviourSetting.JumpPower);
    ++CurrentJumpCount;
}

void CharacterBehaviour::Dash() {
    BreakAttack();
    if (AniDash())
        return;
    if (!(time() > NextDashTime))
        return;
    SetAniDash(true);
    cancel_invokes();
    float duration = behaviourSetting.DashDistance / behaviourSetting.DashSpeed;
    invoke("BreakDash", duration);
    // The cooldown counts from the dash's planned end.
    NextDashTime = behaviourSetting.DashGap + (time() + duration);
    engine::Vec3 v = facing() * behaviourSetting.DashSpeed;
    AimVelocity.x = v.x;
    AimVelocity.z = v.z;
}

void CharacterBehaviour::BreakDash() {
    if (!AniDash())
        return;
    cancel_invokes();
    SetAniDash(false);
    Stop();
}

} // namespace TarkelVoxel
