// The pad's stick sectors and its button table.
#include "engine/input/gamepad_keys.h"

#include <cmath>

namespace engine {

namespace {

// A stick's part along an axis holds that axis's key when it is more than sin(22.5 degrees) of
// the deflection: the edge between the sector straight up and the diagonal one beside it.
constexpr float kSectorEdge = 0.38268343f;

} // namespace

PadBinding default_pad_binding() {
    PadBinding b;
    auto bind = [&](PadButton button, Key key) { b.buttons[size_t(button)] = key; };
    bind(PadButton::South, Key::Space);
    bind(PadButton::West, Key::O);
    bind(PadButton::North, Key::P);
    bind(PadButton::East, Key::L);
    bind(PadButton::Start, Key::Return);
    bind(PadButton::Back, Key::Escape);
    bind(PadButton::RightShoulder, Key::Tab);
    bind(PadButton::RightTrigger, Key::P);
    bind(PadButton::LeftTrigger, Key::L);
    return b;
}

KeySet pad_keys(const PadState& pad, const PadBinding& binding) {
    KeySet keys;
    const Vec2 s = pad.left_stick;
    const float length = std::sqrt(s.x * s.x + s.y * s.y);
    if (std::isfinite(length) && length > binding.dead_zone) {
        const float edge = kSectorEdge * length;
        if (s.y > edge)
            keys.set(size_t(binding.up));
        if (s.y < -edge)
            keys.set(size_t(binding.down));
        if (s.x > edge)
            keys.set(size_t(binding.right));
        if (s.x < -edge)
            keys.set(size_t(binding.left));
    }
    if (pad[PadButton::DpadUp])
        keys.set(size_t(binding.up));
    if (pad[PadButton::DpadDown])
        keys.set(size_t(binding.down));
    if (pad[PadButton::DpadLeft])
        keys.set(size_t(binding.left));
    if (pad[PadButton::DpadRight])
        keys.set(size_t(binding.right));
    for (size_t i = 0; i < size_t(PadButton::Count); ++i)
        if (pad.buttons[i] && binding.buttons[i])
            keys.set(size_t(*binding.buttons[i]));
    return keys;
}

} // namespace engine
