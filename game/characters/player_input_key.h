// The player's keyboard binding: ten key codes stored with the scene. Codes are the keys'
// characters: letters in lower case ('w' is 119), digits, space 32, return 13, escape 27, tab 9.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/fields.h"
#include "engine/input/keys.h"

namespace TarkelVoxel {

struct PlayerInputKey {
    int32_t Forward = 0;
    int32_t Back = 0;
    int32_t Left = 0;
    int32_t Right = 0;
    int32_t Jump = 0;
    int32_t RunWalk = 0; // no effect: the player always runs
    int32_t Attack1 = 0;
    int32_t Attack2 = 0;
    int32_t Dash = 0;
    int32_t Event = 0; // read by nothing

    static void describe(engine::FieldList<PlayerInputKey>& f) {
        using K = PlayerInputKey;
        f.field("Forward", &K::Forward)
            .field("Back", &K::Back)
            .field("Left", &K::Left)
            .field("Right", &K::Right)
            .field("Jump", &K::Jump)
            .field("RunWalk", &K::RunWalk)
            .field("Attack1", &K::Attack1)
            .field("Attack2", &K::Attack2)
            .field("Dash", &K::Dash)
            .field("Event", &K::Event);
    }

    // W S A D, space, R, O P, L, E.
    void Reset();
};

// The engine key of a key code; none for a code no key has.
std::optional<engine::Key> key_from_code(int32_t code);

} // namespace TarkelVoxel
