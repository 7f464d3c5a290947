// Resampling by linear interpolation: good enough for effects and music pitch easing, and cheap
// enough to run for every voice in the device callback.
#include "engine/audio/audio_mix.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Wraps a looping voice back into the clip, or stops a one-shot at its end.
void settle(Voice& v, double frames) {
    if (v.position < frames)
        return;
    if (v.loop)
        v.position = std::fmod(v.position, frames);
    else
        v.playing = false;
}

void mix_voice(Voice& v, std::span<AudioSample> out) {
    const AudioClip& clip = *v.clip;
    const size_t frames = clip.frames();
    if (frames == 0) {
        v.playing = false;
        return;
    }
    const AudioSample* s = clip.samples.data();
    const float volume = v.volume * v.gain;
    for (size_t k = 0; k + kAudioChannels <= out.size() && v.playing; k += kAudioChannels) {
        auto i = size_t(v.position);
        auto t = float(v.position - double(i));
        // The frame after the last is the first for a loop; a one-shot holds its last frame.
        size_t j = i + 1 < frames ? i + 1 : (v.loop ? 0 : i);
        for (int c = 0; c < kAudioChannels; ++c) {
            float a = s[i * kAudioChannels + c];
            float b = s[j * kAudioChannels + c];
            out[k + c] += volume * (a + (b - a) * t);
        }
        v.position += v.pitch;
        settle(v, double(frames));
    }
}

} // namespace

void mix_voices(std::span<Voice> voices, std::span<AudioSample> out) {
    for (Voice& v : voices)
        if (v.playing && v.clip != nullptr)
            mix_voice(v, out);
}

void advance_voice(Voice& v, double frames) {
    if (!v.playing || v.clip == nullptr)
        return;
    if (v.clip->frames() == 0) {
        v.playing = false;
        return;
    }
    v.position += frames * v.pitch;
    settle(v, double(v.clip->frames()));
}

void clamp_samples(std::span<AudioSample> out) {
    for (AudioSample& x : out)
        x = std::clamp(x, -1.0f, 1.0f);
}

} // namespace engine
