// The sound card behind SDL: opens the default output in the mixer's format and calls a render
// function from SDL's audio thread whenever the device wants more samples.
#pragma once

#include <memory>
#include <string>

namespace engine {

class AudioDevice {
public:
    // Fills `frames` interleaved frames at `out`; runs on the audio thread.
    using Render = void (*)(void* user, float* out, int frames);

    // Starts SDL's audio subsystem if it is not running yet, opens the default device and starts
    // it. Null with `error` set when there is no usable device.
    static std::unique_ptr<AudioDevice> open(Render render, void* user, std::string& error);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;
    // A paused device asks for nothing and plays silence; the voices wait where they are.
    void set_paused(bool paused);

private:
    AudioDevice() = default;
    unsigned id_ = 0;
    Render render_ = nullptr;
    void* user_ = nullptr;
};

} // namespace engine
