// Enemies: wandering, the stun after a hit, damage numbers, blood and the ragdoll death.
#include "game/arena/enemy_behaviour.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/scene.h"
#include "engine/math/number_text.h"
#include "engine/math/rotation.h"
#include "engine/math/vector_ops.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/text_mesh.h"
#include "engine/runtime/engine.h"
#include "game/arena/camera_behaviour.h"
#include "game/arena/demo_stage.h"

namespace TarkelVoxel {

namespace {

constexpr float kCheckGap = 1.0f;
constexpr float kStunTime = 0.3f;
constexpr float kRunChance = 0.7f;
constexpr float kDashChance = 0.3f;
constexpr float kJumpChance = 0.15f;
constexpr float kTurnRate = 0.2f;
constexpr float kShrinkRate = 0.1f;
constexpr float kKnockBack = 0.2f;
constexpr float kKnockJitter = 0.1f;
constexpr float kBloodLife = 10.0f;
constexpr float kColliderLife = 5.0f;
constexpr float kNumberLife = 1.0f;
const engine::Color kNumberColor{0.9f, 0.3f, 0.3f, 1.0f};

} // namespace

void EnemyBehaviour::describe(engine::ClassInfo<EnemyBehaviour>& c) {
    describe_character(c);
    c.field("BloodCube", &EnemyBehaviour::BloodCube)
        .field("RedBloodCube", &EnemyBehaviour::RedBloodCube)
        .field("RagDoll", &EnemyBehaviour::RagDoll);
    c.op("ChangeDir", &EnemyBehaviour::ChangeDir)
        .op("DashMaybe", &EnemyBehaviour::DashMaybe)
        .op("JumpMaybe", &EnemyBehaviour::JumpMaybe);
}

void EnemyBehaviour::start() {
    AimMove = engine::Vec2(0.0f);
    AimRotation = engine::quat_identity();
    Alive = true;
}

void EnemyBehaviour::update() {
    float now = time();
    Face();
    if (now > LastCheckTime + kCheckGap) {
        LastCheckTime = now;
        ChangeDir();
        DashMaybe();
        JumpMaybe();
    }
    if (now - LastHurtTime < kStunTime) {
        // Stunned: stands still and jerks about.
        float pitch = engine().random().range(-90.0f, 90.0f);
        float yaw = engine::to_euler(AimRotation).y;
        float roll = engine().random().range(-90.0f, 90.0f);
        RotateDependCamera(engine::euler(pitch, yaw, roll));
        Stop();
    } else {
        if (RunIfMove())
            RunDependCamera(AimMove);
        else
            WalkDependCamera(AimMove);
        RotateDependCamera(AimRotation);
    }
    engine::Transform& tf = transform();
    tf.set_local_scale(engine::blend(tf.local_scale(), engine::Vec3(1.0f), kShrinkRate));
    if (!DemoStage::Playing && Alive)
        Die(tf);
    CharacterBehaviour::update();
}

void EnemyBehaviour::Face() {
    float angle = engine::angle_between(engine::Vec2(0.0f, 1.0f), AimMove);
    float sign = AimMove.x > 0.0f ? 1.0f : -1.0f;
    float yaw = sign * angle + 180.0f;
    AimRotation = engine::blend(AimRotation, engine::euler(0.0f, yaw, 0.0f), kTurnRate);
}

void EnemyBehaviour::ChangeDir() {
    float x = engine().random().range(-1.0f, 1.0f);
    float y = engine().random().range(-1.0f, 1.0f);
    AimMove = engine::Vec2(x, y);
    SetRunIfMove(engine().random().value() < kRunChance);
}

void EnemyBehaviour::DashMaybe() {
    if (engine().random().value() < kDashChance)
        Dash();
}

void EnemyBehaviour::JumpMaybe() {
    if (engine().random().value() < kJumpChance)
        Jump();
}

void EnemyBehaviour::Hurt(float damage, engine::Transform& tf) {
    transform().set_local_scale(engine::Vec3(2.0f));
    // Computed in world axes but applied along the enemy's own: turned by its facing.
    engine::Vec3 away = engine::normalize_safe(transform().position() - tf.position()) * kKnockBack;
    float dx = engine().random().range(-kKnockJitter, kKnockJitter);
    float dz = engine().random().range(-kKnockJitter, kKnockJitter);
    transform().translate(engine::Vec3(away.x + dx, 0.0f, away.z + dz));
    HP -= damage;
    if (HP <= 0.0f)
        Die(tf);
    ShowDamage(damage);
    SprayBlood(tf, engine().random().range(6, 14), 0.3f);
    LastHurtTime = time();
}

void EnemyBehaviour::ShowDamage(float damage) {
    float t = std::clamp(HP / MaxHP, 0.0f, 1.0f);
    float h = 4.0f + (2.0f - 4.0f) * t;
    engine::Object* number = scene().create_object("-x");
    number->transform().set_position(transform().position() + engine::Vec3(0.0f, h, 0.0f));
    if (const engine::Camera* cam = main_camera())
        number->transform().set_rotation(cam->transform().rotation());
    auto* text = number->add_component<engine::TextMesh>();
    text->text = engine::format_two_digits(damage);
    text->character_size = 0.3f;
    text->color = kNumberColor;
    scene().destroy(*number, kNumberLife);
}

void EnemyBehaviour::SprayBlood(engine::Transform& tf, int32_t n, float red_share) {
    // The share is a 32-bit product: 10 * 0.3f is exactly 3, so i < 3 gives three red cubes.
    float red_limit = float(n) * red_share;
    for (int32_t i = 0; i < n; ++i) {
        Blood(tf, BloodCube);
        if (float(i) < red_limit)
            Blood(tf, RedBloodCube);
    }
}

void EnemyBehaviour::Blood(engine::Transform& tf, const engine::Ref<engine::Object>& blood) {
    const engine::Object* tmpl = blood.get();
    if (tmpl == nullptr)
        throw std::runtime_error(object().path() + ": a blood template is not set");
    engine::Object* cube = scene().instantiate(*tmpl);
    engine::Transform& ct = cube->transform();
    ct.set_position(transform().position() + engine::Vec3(0.0f, 1.5f, 0.0f));
    ct.set_local_scale(ct.local_scale() * engine().random().range(0.5f, 1.5f));
    auto* body = cube->get_component<engine::Rigidbody>();
    if (body == nullptr)
        throw std::runtime_error(tmpl->name + ": a blood cube needs a Rigidbody");
    body->add_explosion_force(400.0f, tf.position() + engine::Vec3(0.0f, -0.5f, 0.0f), 3.0f,
                              engine::ForceMode::Force);
    body->set_angular_velocity(engine::Vec3(1.0f));
    scene().destroy(*cube, kBloodLife);
    if (auto* col = cube->get_component<engine::Collider>())
        scene().destroy(*col, kColliderLife);
}

void EnemyBehaviour::Die(engine::Transform& tf) {
    if (!Alive)
        return;
    Alive = false;
    // Gone at the end of the frame; the caller goes on using this transform until then.
    scene().destroy(object());
    if (!DemoStage::Playing)
        return;
    LeaveRagdoll(tf);
    SprayBlood(tf, engine().random().range(28, 40), 0.6f);
    DemoStage::CurrentEnemyNum -= 1;
    if (DemoStage* stage = DemoStage::Main.get()) {
        stage->FreshBar();
        DemoStage::AddKillNum();
        CameraBehaviour::CameraShake();
        stage->invoke("PlayDieoutSound", 0.6f);
    }
}

void EnemyBehaviour::LeaveRagdoll(engine::Transform& tf) {
    const engine::Object* tmpl = RagDoll.get();
    if (tmpl == nullptr)
        throw std::runtime_error(object().path() + ": RagDoll is not set");
    engine::Object* doll = scene().instantiate(*tmpl);
    engine::Transform& dt = doll->transform();
    dt.set_position(transform().position());
    dt.set_rotation(transform().rotation());
    float a = engine().random().range(-20.0f, 20.0f);
    float b = engine().random().range(0.0f, 40.0f);
    float c = engine().random().range(-20.0f, 20.0f);
    dt.rotate(engine::Vec3(a, b, c));
    if (auto* body = doll->get_component<engine::Rigidbody>())
        body->add_explosion_force(10000.0f, tf.position(), 100.0f, engine::ForceMode::Force);
    for (engine::Collider* col : doll->get_components_in_children<engine::Collider>())
        scene().destroy(*col, kColliderLife);
    scene().destroy(*doll, kBloodLife);
}

void EnemyBehaviour::inspect(nlohmann::json& out) const {
    CharacterBehaviour::inspect(out);
    out["enemy"] = {{"hp", HP}, {"max_hp", MaxHP}, {"alive", Alive}};
}

} // namespace TarkelVoxel
