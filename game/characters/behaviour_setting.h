// A character's configuration, set in its template: which limbs its body has, its speeds, jumps
// and dash, and the weapon description it uses without hands or with only a shield.
#pragma once

#include <array>
#include <cstdint>

#include "engine/core/fields.h"
#include "game/characters/weapon_info.h"

namespace TarkelVoxel {

// L legs, H hands.
enum class CharacterType : int32_t { _2L2H, _2L, _4L2H, _4L };

const std::array<const char*, 4>& enum_names(CharacterType);

struct BehaviourSetting {
    CharacterType characterType = CharacterType::_2L2H;
    float RunSpeed = 0.0f; // also the divisor of the "Speed" animation parameter
    float WalkSpeed = 0.0f;
    int32_t JumpPower = 0; // upward speed of a full jump
    int32_t JumpCount = 0; // How many times can this character jump before landing.
    float DashSpeed = 0.0f;
    float DashDistance = 0.0f; // a dash lasts DashDistance / DashSpeed seconds
    float DashGap = 0.0f;      // cooldown after a dash's planned end
    WeaponInfo DefaultHand;

    static void describe(engine::FieldList<BehaviourSetting>& f) {
        f.field("characterType", &BehaviourSetting::characterType)
            .field("RunSpeed", &BehaviourSetting::RunSpeed)
            .field("WalkSpeed", &BehaviourSetting::WalkSpeed)
            .field("JumpPower", &BehaviourSetting::JumpPower)
            .field("JumpCount", &BehaviourSetting::JumpCount)
            .field("DashSpeed", &BehaviourSetting::DashSpeed)
            .field("DashDistance", &BehaviourSetting::DashDistance)
            .field("DashGap", &BehaviourSetting::DashGap)
            .field("DefaultHand", &BehaviourSetting::DefaultHand);
    }

    bool Is2L2H() const { return characterType == CharacterType::_2L2H; }
    bool Is2L() const { return characterType == CharacterType::_2L; }
    bool Is4L2H() const { return characterType == CharacterType::_4L2H; }
    bool Is4L() const { return characterType == CharacterType::_4L; }
    // Only characters with hands hold items and write the weapon parameters.
    bool HasHand() const { return Is2L2H() || Is4L2H(); }
    bool Has2L() const { return Is2L2H() || Is2L(); }
    bool Has4L() const { return Is4L2H() || Is4L(); }
};

} // namespace TarkelVoxel
