// Keyboard and pointer state for one frame: events queued between frames are applied when the
// frame begins, so "pressed this frame" means the same to every component.
#pragma once

#include <array>
#include <vector>

#include "engine/input/keys.h"
#include "engine/math/types.h"

namespace engine {

class Input {
public:
    void queue_key(Key key, bool down) { events_.push_back(Event{Event::KeyEvent, key, down, {}}); }
    void queue_pointer_button(int button, bool down, Vec2 position);
    void queue_pointer_move(Vec2 position);

    // Applies the queued events and clears last frame's edges.
    void begin_frame();
    // Drops all state, e.g. when the window loses focus.
    void reset();

    bool held(Key key) const { return keys_[size_t(key)].held; }
    bool pressed(Key key) const { return keys_[size_t(key)].pressed; }
    bool released(Key key) const { return keys_[size_t(key)].released; }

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
    struct Event {
        enum Kind { KeyEvent, PointerButton, PointerMove } kind;
        Key key;
        bool down;
        Vec2 position;
        int button = 0;
    };
    static bool valid(int button) { return button >= 0 && button < kPointerButtons; }
    std::array<State, size_t(Key::Count)> keys_{};
    std::array<State, kPointerButtons> pointer_{};
    Vec2 pointer_position_{0.0f};
    std::vector<Event> events_;
    bool touch_seen_ = false, keyboard_seen_ = false; // kept through reset(): history, not state
};

} // namespace engine
