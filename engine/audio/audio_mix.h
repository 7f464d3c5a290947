// The mixing routine: plain functions over voices and a sample buffer, with no locks, files or
// allocation, so the device callback can run them and tests can check them sample by sample.
#pragma once

#include <cstddef>
#include <span>

#include "engine/audio/audio_clip.h"

namespace engine {

struct Voice {
    const AudioClip* clip = nullptr;
    double position = 0.0; // in clip frames; a fraction means between two frames
    float volume = 1.0f;
    float pitch = 1.0f; // clip frames read per output frame; 0 holds the voice in place
    bool loop = false;
    bool playing = false;
    float gain = 1.0f; // of the voice's group (music, effects), on top of its own volume
};

// Adds every playing voice into `out` (interleaved stereo, out.size() / 2 frames), reading each
// clip at its pitch with linear interpolation between neighbouring frames, and moves the voices
// on. A one-shot voice stops after its last frame; a looping one wraps to the start and reads
// across the seam.
void mix_voices(std::span<Voice> voices, std::span<AudioSample> out);

// Moves a voice on by `frames` output frames without reading samples, exactly as far as mixing
// them would; a one-shot that runs past its end stops.
void advance_voice(Voice& voice, double frames);

// Keeps every sample of the mix within [-1, 1], so loud moments clip instead of wrapping.
void clamp_samples(std::span<AudioSample> out);

} // namespace engine
