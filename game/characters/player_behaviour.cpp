// The player's input, turned into motor calls each frame before the character's own update.
#include "game/characters/player_behaviour.h"

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "engine/core/scene.h"
#include "engine/math/rotation.h"
#include "engine/math/vector_ops.h"
#include "engine/physics/rigidbody.h"
#include "engine/runtime/engine.h"

namespace TarkelVoxel {

namespace {

constexpr float kThrowForce = 1200.0f;

// One axis of the movement input: a direction newly held records when its hold began and breaks
// off an attack; it counts while its hold began later than the opposite one's.
void track_direction(bool held, float now, float& since, float other_since, float sign, float& axis,
                     CharacterBehaviour& character) {
    if (!held) {
        since = -1.0f;
        return;
    }
    if (since < 0.0f) {
        since = now;
        character.BreakAttack();
    }
    if (since > other_since)
        axis = sign;
}

} // namespace

void PlayerBehaviour::describe(engine::ClassInfo<PlayerBehaviour>& c) {
    describe_character(c);
    using P = PlayerBehaviour;
    c.field("cekic", &P::cekic)
        .field("gaga", &P::gaga)
        .field("cekicAtisSes", &P::cekicAtisSes)
        .field("inputKey", &P::inputKey);
    c.op("ileribas", &P::ileribas)
        .op("ilericek", &P::ilericek)
        .op("geribas", &P::geribas)
        .op("gericek", &P::gericek)
        .op("sagbas", &P::sagbas)
        .op("sagcek", &P::sagcek)
        .op("solbas", &P::solbas)
        .op("solcek", &P::solcek)
        .op("ziplabas", &P::ziplabas)
        .op("ziplacek", &P::ziplacek)
        .op("atisbas", &P::atisbas)
        .op("atiscek", &P::atiscek)
        .op("atilbas", &P::atilbas)
        .op("atilcek", &P::atilcek)
        .op("vurbas", &P::vurbas)
        .op("vurcek", &P::vurcek)
        .op("Reset", &P::Reset);
}

void PlayerBehaviour::awake() {
    CharacterBehaviour::awake();
    // A binding to a code that no key has would silently never move the player.
    const std::pair<const char*, int32_t> used[] = {
        {"Forward", inputKey.Forward}, {"Back", inputKey.Back}, {"Left", inputKey.Left},
        {"Right", inputKey.Right},     {"Jump", inputKey.Jump}, {"Attack1", inputKey.Attack1},
        {"Attack2", inputKey.Attack2}, {"Dash", inputKey.Dash}};
    for (const auto& [name, code] : used)
        if (code != 0 && !key_from_code(code))
            engine().log().error("PlayerBehaviour on " + object().path() + ": inputKey." + name +
                                 " = " + std::to_string(code) + " is no key's code");
}

bool PlayerBehaviour::key_held(int32_t code) const {
    auto key = key_from_code(code);
    return key && engine().input().held(*key);
}

bool PlayerBehaviour::key_pressed(int32_t code) const {
    auto key = key_from_code(code);
    return key && engine().input().pressed(*key);
}

void PlayerBehaviour::update() {
    MovementUpdate();
    JumpUpdate();
    AttackUpdate();
    DashUpdate();
    CharacterBehaviour::update();
}

void PlayerBehaviour::MovementUpdate() {
    float now = time();
    AimMove = engine::Vec2(0.0f);
    // Forward is tested against the back time of the previous frame, back against the forward
    // time just updated: pressed together, forward wins for one frame, then neither does.
    track_direction(key_held(inputKey.Forward) || ileri == 1, now, prevFTime, prevBTime, 1.0f,
                    AimMove.y, *this);
    track_direction(key_held(inputKey.Back) || geri == 1, now, prevBTime, prevFTime, -1.0f,
                    AimMove.y, *this);
    track_direction(key_held(inputKey.Left) || sol == 1, now, prevLTime, prevRTime, -1.0f,
                    AimMove.x, *this);
    track_direction(key_held(inputKey.Right) || sag == 1, now, prevRTime, prevLTime, 1.0f,
                    AimMove.x, *this);
    RunDependCamera(AimMove);
    if (AimMove != engine::Vec2(0.0f)) {
        float angle = engine::angle_between(engine::Vec2(0.0f, 1.0f), AimMove);
        float sign = AimMove.x > 0.0f ? 1.0f : -1.0f;
        // The character faces its local -z, so the travel direction turns by 180 degrees more.
        engine::Quat target = engine::euler(0.0f, sign * angle + 180.0f, 0.0f);
        AimRotation = engine::blend(AimRotation, target, RotateRant);
    }
    RotateDependCamera(AimRotation);
}

void PlayerBehaviour::JumpUpdate() {
    // The key jumps once per press; the button on every frame it is held.
    if (key_pressed(inputKey.Jump) || zipla == 1)
        Jump();
}

void PlayerBehaviour::AttackUpdate() {
    if (key_pressed(inputKey.Attack1) || atis == 1) {
        Attack1();
        if (a == 0)
            ThrowHammer();
    }
    if (key_held(inputKey.Attack2) || vur == 1)
        Attack2();
}

void PlayerBehaviour::DashUpdate() {
    const bool button = atil == 1;
    if (button)
        atil = 2;
    if (key_pressed(inputKey.Dash) || button)
        Dash();
}

void PlayerBehaviour::ThrowHammer() {
    a = 1;
    engine::Object* hammer = cekic.get();
    engine::Object* launch = gaga.get();
    if (hammer == nullptr || launch == nullptr)
        throw std::runtime_error("PlayerBehaviour on " + object().path() +
                                 " needs a hammer template (cekic) and a launch point (gaga)");
    engine::Object* copy = scene().instantiate(*hammer, launch->transform().position(),
                                               launch->transform().rotation());
    klon = copy;
    auto* body = copy->get_component<engine::Rigidbody>();
    if (body == nullptr)
        throw std::runtime_error("the hammer " + hammer->name + " has no Rigidbody to throw");
    body->add_force(copy->transform().forward() * kThrowForce, engine::ForceMode::Force);
    PlayThrowSound();
}

void PlayerBehaviour::PlayThrowSound() {
    if (engine::AudioSource* sound = cekicAtisSes.get()) {
        sound->play();
        return;
    }
    // The throw itself works without it; a scene that forgot the sound should still hear of it.
    if (!silent_throw_reported_) {
        silent_throw_reported_ = true;
        engine().log().warning("PlayerBehaviour on " + object().path() +
                               " has no throw sound (cekicAtisSes); its throws are silent");
    }
}

void PlayerBehaviour::inspect(nlohmann::json& out) const {
    CharacterBehaviour::inspect(out);
    out["aim_move"] = engine::FieldTraits<engine::Vec2>::save(AimMove);
}

} // namespace TarkelVoxel
