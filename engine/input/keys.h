// Keyboard keys the game and scripts name.
#pragma once

#include <optional>
#include <string_view>

namespace engine {

enum class Key {
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Num0,
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
    Space,
    Return,
    Escape,
    Tab,
    Up,
    Down,
    Left,
    Right,
    LeftShift,
    RightShift,
    Count
};

// "a".."z", "0".."9", "space", "return", "escape", "tab", "up", "down", "left", "right",
// "lshift", "rshift".
std::optional<Key> key_from_name(std::string_view name);
std::string_view key_name(Key key);

} // namespace engine
