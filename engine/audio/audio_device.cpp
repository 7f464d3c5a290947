// Like the GL context, each device holds a reference on SDL's audio subsystem and gives it back
// when it closes, so engines can come and go in one process.
#include "engine/audio/audio_device.h"

#include <SDL.h>

#include "engine/audio/audio_format.h"

namespace engine {

namespace {

// About 21 ms at 48 kHz: short enough that a throw is heard in the frame it happens.
constexpr Uint16 kDeviceFrames = 1024;

} // namespace

std::unique_ptr<AudioDevice> AudioDevice::open(Render render, void* user, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no audio: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<AudioDevice> device(new AudioDevice());
    device->render_ = render;
    device->user_ = user;
    SDL_AudioSpec want{};
    want.freq = kAudioRate;
    want.format = AUDIO_F32SYS;
    want.channels = kAudioChannels;
    want.samples = kDeviceFrames;
    want.userdata = device.get();
    want.callback = [](void* self, Uint8* stream, int bytes) {
        auto* d = static_cast<AudioDevice*>(self);
        d->render_(d->user_, reinterpret_cast<float*>(stream),
                   bytes / int(sizeof(float) * kAudioChannels));
    };
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts our format to whatever the hardware wants.
    device->id_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device->id_ == 0) {
        error = std::string("cannot open the audio device: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    SDL_PauseAudioDevice(device->id_, 0);
    return device;
}

void AudioDevice::set_paused(bool paused) {
    SDL_PauseAudioDevice(id_, paused ? 1 : 0);
}

AudioDevice::~AudioDevice() {
    // Closing waits for a callback in progress, so the mixer it calls outlives every call.
    SDL_CloseAudioDevice(id_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0)
        SDL_Quit();
}

} // namespace engine
