// The playthrough bot's hands: the level's own on-screen buttons, held and let go as a thumb
// does. Movement is one of eight directions, as the cross of buttons gives it; the throw is a
// tap of the throw button (down one frame, then up); the jump a short hold.
#pragma once

#include <array>
#include <string>

#include "engine/core/scene.h"
#include "engine/runtime/engine.h"
#include "engine/ui/button.h"

namespace playthrough {

class Pad {
public:
    // The buttons of the level now open; false when one is missing.
    bool bind(engine::Engine& e) {
        e_ = &e;
        held_ = {};
        const char* names[kCount] = {"Forward", "Back", "Left", "Right", "Jump", "Throw"};
        for (int i = 0; i < kCount; ++i) {
            engine::Object* o = e.scene().find_path(std::string("Controls/") + names[i]);
            buttons_[size_t(i)] = o ? o->get_component<engine::Button>() : nullptr;
            if (buttons_[size_t(i)] == nullptr)
                return false;
        }
        return true;
    }

    // Holds the buttons of direction (dx, dz), each -1, 0 or 1 (x right, z forward on screen),
    // and lets go of the others.
    void move(int dx, int dz) {
        hold(kForward, dz > 0);
        hold(kBack, dz < 0);
        hold(kLeft, dx < 0);
        hold(kRight, dx > 0);
    }
    void jump(bool down) { hold(kJump, down); }
    // The throw button acts on its press and release, as a thumb's tap: down for one frame.
    void tap_throw() { hold(kThrow, true); }
    // Called before each frame's decisions: a tap's button comes up a frame after it went down.
    void next_frame() {
        if (held_[kThrow])
            hold(kThrow, false);
    }
    void let_go() {
        for (int i = 0; i < kCount; ++i)
            hold(i, false);
    }

private:
    enum { kForward, kBack, kLeft, kRight, kJump, kThrow, kCount };
    void hold(int i, bool down) {
        if (held_[size_t(i)] == down)
            return;
        held_[size_t(i)] = down;
        if (down)
            e_->queue_press(*buttons_[size_t(i)]);
        else
            e_->queue_release(*buttons_[size_t(i)]);
    }

    engine::Engine* e_ = nullptr;
    std::array<engine::Button*, kCount> buttons_{};
    std::array<bool, kCount> held_{};
};

} // namespace playthrough
