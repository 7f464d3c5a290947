// The default binding and the key codes' engine keys.
#include "game/characters/player_input_key.h"

namespace TarkelVoxel {

// Binds actions to character codes, which key_from_code turns into engine keys by their distance
// from 'a' or '0'. This relies on engine::Key numbering its letters and its digits consecutively.
void PlayerInputKey::Reset() {
    Forward = 'w';
    Back = 's';
    Left = 'a';
    Right = 'd';
    Jump = ' ';
    RunWalk = 'r';
    Attack1 = 'o';
    Attack2 = 'p';
    Dash = 'l';
    Event = 'e';
}

std::optional<engine::Key> key_from_code(int32_t code) {
    // 'd' is 3 past 'a', so it gives Key::A + 3; an upper-case 'D' matches no case and yields no
    // key.
    if (code >= 'a' && code <= 'z')
        return engine::Key(int(engine::Key::A) + (code - 'a'));
    if (code >= '0' && code <= '9')
        return engine::Key(int(engine::Key::Num0) + (code - '0'));
    switch (code) {
    case ' ':
        return engine::Key::Space;
    case '\r':
        return engine::Key::Return;
    case 27:
        return engine::Key::Escape;
    case '\t':
        return engine::Key::Tab;
    default:
        return std::nullopt;
    }
}

} // namespace TarkelVoxel
