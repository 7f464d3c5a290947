// Input: queued events become this frame's state.
#include "engine/input/input.h"

namespace engine {

// Queue calls only append events; begin_frame() applies them in arrival order, so the state read
// by queries holds still between frames.
void Input::queue_pointer_button(int button, bool down, Vec2 position) {
    Event e{Event::PointerButton, Key::A, down, position};
    e.button = button;
    events_.push_back(e);
}

void Input::queue_pointer_move(Vec2 position) {
    events_.push_back(Event{Event::PointerMove, Key::A, false, position});
}

void Input::begin_frame() {
    for (KeyState& k : keys_)
        k.state.pressed = k.state.released = false;
    for (State& s : pointer_)
        s.pressed = s.released = false;
    // A press and release queued for the same frame leave both edges set and held false.
    for (const Event& e : events_) {
        switch (e.kind) {
        case Event::KeyEvent:
            keys_[size_t(e.key)].apply(e.down, e.source);
            keyboard_seen_ = keyboard_seen_ || e.down; // a gamepad too: neither needs touch buttons
            break;
        case Event::PointerButton:
            pointer_position_ = e.position;
            if (valid(e.button))
                pointer_[e.button].apply(e.down);
            break;
        case Event::PointerMove:
            pointer_position_ = e.position;
            break;
        }
    }
    events_.clear();
}

// Held keys drop without a released edge, and queued events are lost; the pointer position stays.
void Input::reset() {
    keys_ = {};
    pointer_ = {};
    events_.clear();
}

} // namespace engine
