// Keyboard and pointer state for one frame: events queued between frames are applied when the
// frame begins, so "pressed this frame" means the same to every component. A key may be held
// from more than one source (the keyboard, a gamepad standing in for it): it is held while any
// source holds it, so letting go of the stick does not release a key still held on the keyboard.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/input/keys.h"
#include "engine/math/types.h"

namespace engine {

enum class KeySource : uint8_t { Keyboard, Gamepad };

class Input {
public:
    void queue_key(Key key, bool down, KeySource source = KeySource::Keyboard) {
        Event e{Event::KeyEvent, key, down, {}};
        e.source = source;
        events_.push_back(e);
    }
    void queue_pointer_button(int button, bool down, Vec2 position);
    void queue_pointer_move(Vec2 position);

    // Applies the queued events and clears last frame's edges.
    void begin_frame();
    // Drops all state, e.g. when the window loses focus.
    void reset();

    bool held(Key key) const { return keys_[size_t(key)].state.held; }
    bool pressed(Key key) const { return keys_[size_t(key)].state.pressed; }
    bool released(Key key) const { return keys_[size_t(key)].state.released; }

    static constexpr int kPointerButtons = 3;
    bool pointer_held(int button) const { return valid(button) && pointer_[button].held; }
    bool pointer_pressed(int button) const { return valid(button) && pointer_[button].pressed; }
    bool pointer_released(int button) const { return valid(button) && pointer_[button].released; }
    Vec2 pointer_position() const { return pointer_position_; }

    // Which kinds of input the player has used since the engine started, for UI that suits
    // them (the on-screen controls). A touch counts when it lands; a key when it goes down.
    void note_touch() { touch_seen_ = true; }
    bool touch_seen() const { return touch_seen_; }
    bool keyboard_seen() const { return keyboard_seen_; }

private:
    struct State {
        bool held = false, pressed = false, released = false;
        void apply(bool down) {
            if (down && !held)
                pressed = true;
            if (!down && held)
                released = true;
            held = down;
        }
    };
    // A key's state and which sources hold it (one bit per KeySource).
    struct KeyState {
        State state;
        uint8_t sources = 0;
        void apply(bool down, KeySource source) {
            const auto bit = uint8_t(1u << unsigned(source));
            sources = down ? uint8_t(sources | bit) : uint8_t(sources & ~bit);
            state.apply(sources != 0);
        }
    };
    struct Event {
        enum Kind { KeyEvent, PointerButton, PointerMove } kind;
        Key key;
        bool down;
        Vec2 position;
        int button = 0;
        KeySource source = KeySource::Keyboard;
    };
    static bool valid(int button) { return button >= 0 && button < kPointerButtons; }
    std::array<KeyState, size_t(Key::Count)> keys_{};
    std::array<State, kPointerButtons> pointer_{};
    Vec2 pointer_position_{0.0f};
    std::vector<Event> events_;
    bool touch_seen_ = false, keyboard_seen_ = false; // kept through reset(): history, not state
};

} // namespace engine
