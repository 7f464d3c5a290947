// Game controllers through SDL's mapping database, which names the buttons by position for
// every pad it knows.
#include "app/gamepads.h"

#include <SDL.h>
#include <algorithm>
#include <cstdio>

namespace app {

namespace {

// Keeps the list of open pads and turns their state into key events for the engine's input. Device
// events passed to handle open and close pads; update then reads every open pad, merges them into
// one set of keys and queues only what changed since the last call. The set in held_ carries over
// between calls, so keys are reported once when pressed and once when released.
constexpr float kAxisFull = 32767.0f;
constexpr Sint16 kTriggerPressed = 16384; // half of the trigger's travel

// SDL's axes run from -32768 to 32767, so the lowest value divides to slightly below -1 and needs
// the clamp.
float axis(SDL_GameController* pad, SDL_GameControllerAxis a) {
    return std::clamp(float(SDL_GameControllerGetAxis(pad, a)) / kAxisFull, -1.0f, 1.0f);
}

} // namespace

// A failure here is not fatal: available_ stays false, handle ignores its events and update finds
// no pads.
Gamepads::Gamepads() {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        std::fprintf(stderr, "voxelhammer: no gamepads: %s\n", SDL_GetError());
        return;
    }
    available_ = true;
    // Pads already plugged in arrive as "added" events on the first poll.
}

// Pads are closed before the subsystem they belong to is shut down.
Gamepads::~Gamepads() {
    for (SDL_GameController* pad : pads_)
        SDL_GameControllerClose(pad);
    if (available_)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void Gamepads::handle(const SDL_Event& ev) {
    if (!available_)
        return;
    // SDL uses `which` in two ways: a device index when a pad is added, an instance id when it is
    // removed. Hence the different parameters of open and close.
    if (ev.type == SDL_CONTROLLERDEVICEADDED)
        open(ev.cdevice.which);
    else if (ev.type == SDL_CONTROLLERDEVICEREMOVED)
        close(ev.cdevice.which);
}

void Gamepads::open(int device_index) {
    SDL_GameController* pad = SDL_GameControllerOpen(device_index);
    if (pad == nullptr) {
        std::fprintf(stderr, "voxelhammer: cannot open gamepad %d: %s\n", device_index,
                     SDL_GetError());
        return;
    }
    if (std::find(pads_.begin(), pads_.end(), pad) != pads_.end()) {
        SDL_GameControllerClose(pad); // opened twice: SDL counts references
        return;
    }
    pads_.push_back(pad);
}

void Gamepads::close(int instance_id) {
    SDL_GameController* pad = SDL_GameControllerFromInstanceID(instance_id);
    auto it = std::find(pads_.begin(), pads_.end(), pad);
    // A removal can name a pad that was never opened here, and then there is nothing to close.
    if (pad == nullptr || it == pads_.end())
        return;
    SDL_GameControllerClose(pad);
    pads_.erase(it);
}

engine::PadState Gamepads::read(SDL_GameController* pad) const {
    using engine::PadButton;
    engine::PadState s;
    // SDL's y axis points down; ours points up.
    s.left_stick = {axis(pad, SDL_CONTROLLER_AXIS_LEFTX), -axis(pad, SDL_CONTROLLER_AXIS_LEFTY)};
    auto button = [&](PadButton b, SDL_GameControllerButton sdl) {
        s[b] = SDL_GameControllerGetButton(pad, sdl) != 0;
    };
    button(PadButton::South, SDL_CONTROLLER_BUTTON_A);
    button(PadButton::East, SDL_CONTROLLER_BUTTON_B);
    button(PadButton::West, SDL_CONTROLLER_BUTTON_X);
    button(PadButton::North, SDL_CONTROLLER_BUTTON_Y);
    button(PadButton::Back, SDL_CONTROLLER_BUTTON_BACK);
    button(PadButton::Start, SDL_CONTROLLER_BUTTON_START);
    button(PadButton::LeftShoulder, SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    button(PadButton::RightShoulder, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    button(PadButton::DpadUp, SDL_CONTROLLER_BUTTON_DPAD_UP);
    button(PadButton::DpadDown, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    button(PadButton::DpadLeft, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    button(PadButton::DpadRight, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    // SDL reports triggers as axes, so they are cut to on or off here: 16383 is released, 16384 is
    // pressed.
    s[PadButton::LeftTrigger] =
        SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT) >= kTriggerPressed;
    s[PadButton::RightTrigger] =
        SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) >= kTriggerPressed;
    return s;
}

// All pads act as one player: a key held on two pads is released only when both let go. An
// unplugged pad is no longer in pads_, so the keys it held drop out of `now` and are released too.
void Gamepads::update(engine::Input& input) {
    engine::KeySet now;
    for (SDL_GameController* pad : pads_)
        now |= engine::pad_keys(read(pad), binding_);
    // XOR leaves the keys that differ: if South's key was held and East's joins it, only East's is
    // queued, as pressed.
    const engine::KeySet changed = now ^ held_;
    if (changed.none())
        return;
    for (size_t k = 0; k < changed.size(); ++k)
        if (changed[k])
            input.queue_key(engine::Key(k), now[k], engine::KeySource::Gamepad);
    held_ = now;
}

} // namespace app
