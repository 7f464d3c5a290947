// SDL game controllers as a second keyboard: pads plugged in before or during the game are
// opened, each frame their state becomes keys (engine/input/gamepad_keys.h) held from the
// gamepad source, and a pad pulled out lets go of what it held.
#pragma once

#include <vector>

#include "engine/input/gamepad_keys.h"
#include "engine/input/input.h"

typedef union SDL_Event SDL_Event;
struct _SDL_GameController;

namespace app {

class Gamepads {
public:
    // Starts SDL's game controller subsystem; without it (no such support) there are no pads
    // and `available()` is false.
    Gamepads();
    ~Gamepads();
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    bool available() const { return available_; }
    // Plugging and unplugging; other events are ignored.
    void handle(const SDL_Event& ev);
    // Once a frame before the engine's: queues the keys that went down or up since last time.
    void update(engine::Input& input);
    // The engine's input was reset (focus lost): what is still held counts as newly pressed.
    void forget_held() { held_.reset(); }

private:
    void open(int device_index);
    void close(int instance_id);
    engine::PadState read(_SDL_GameController* pad) const;

    bool available_ = false;
    engine::PadBinding binding_ = engine::default_pad_binding();
    std::vector<_SDL_GameController*> pads_;
    engine::KeySet held_;
};

} // namespace app
