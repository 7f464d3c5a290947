// The character the player steers: keyboard and on-screen buttons turn into movement relative
// to the camera, facing, jumps, attacks, dashes and hammer throws, on top of the shared motor.
#pragma once

#include <cstdint>

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/math/types.h"
#include "game/characters/character_behaviour.h"
#include "game/characters/player_input_key.h"

namespace TarkelVoxel {

class PlayerBehaviour : public CharacterBehaviour {
public:
    engine::Ref<engine::Object> cekic;             // hammer template, copied for each throw
    engine::Ref<engine::Object> gaga;              // launch point: where and which way it flies
    engine::Ref<engine::AudioSource> cekicAtisSes; // throw sound, played once per throw
    PlayerInputKey inputKey;

    PlayerBehaviour() { inputKey.Reset(); }

    static void describe(engine::ClassInfo<PlayerBehaviour>& c);

    void Reset() { inputKey.Reset(); }

    // On-screen buttons: "bas" is the press, "cek" the release.
    void ileribas() { ileri = 1; }
    void ilericek() { ileri = 0; }
    void geribas() { geri = 1; }
    void gericek() { geri = 0; }
    void sagbas() { sag = 1; }
    void sagcek() { sag = 0; }
    void solbas() { sol = 1; }
    void solcek() { sol = 0; }
    void ziplabas() { zipla = 1; }
    void ziplacek() { zipla = 0; }
    void atisbas() {
        atis = 1;
        a = 0;
    }
    void atiscek() { atis = 0; }
    // Dash: one dash per press, as the dash key gives. Second attack: while held, as its key.
    void atilbas() {
        if (atil == 0)
            atil = 1;
    }
    void atilcek() { atil = 0; }
    void vurbas() { vur = 1; }
    void vurcek() { vur = 0; }

    engine::Vec2 aim_move() const { return AimMove; }
    engine::Quat aim_rotation() const { return AimRotation; }
    engine::Object* last_hammer() const { return klon.get(); }

    void awake() override;
    void update() override;
    void inspect(nlohmann::json& out) const override;

private:
    static constexpr float RotateRant = 0.2f;

    void MovementUpdate();
    void JumpUpdate();
    void AttackUpdate();
    void DashUpdate();
    void ThrowHammer();
    void PlayThrowSound();
    bool key_held(int32_t code) const;
    bool key_pressed(int32_t code) const;

    float prevFTime = -1.0f;
    float prevBTime = -1.0f;
    float prevLTime = -1.0f;
    float prevRTime = -1.0f;
    engine::Vec2 AimMove{0.0f};
    engine::Quat AimRotation = engine::quat_identity();
    int32_t ileri = 0;
    int32_t geri = 0;
    int32_t sag = 0;
    int32_t sol = 0;
    int32_t atis = 0;
    int32_t zipla = 0;
    int32_t atil = 0; // dash button: 1 pressed and not yet dashed, 2 dashed, held
    int32_t vur = 0;  // second-attack button held
    int32_t a = 0;    // 1 once the current throw-button press has thrown its hammer
    engine::Ref<engine::Object> klon;
    bool silent_throw_reported_ = false; // a missing throw sound is logged once, not every throw
};

} // namespace TarkelVoxel
