// WAV files made in the test, and a headless engine whose sounds folder holds them.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/runtime/engine.h"
#include "support/temp_dir.h"

namespace audio_testing {

using namespace engine;

// A 16-bit PCM WAV file: `samples` interleaved, `channels` per frame.
inline std::string wav_bytes(int rate, int channels, const std::vector<int16_t>& samples) {
    std::string out;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(char((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&](uint16_t v) {
        out.push_back(char(v & 0xff));
        out.push_back(char(v >> 8));
    };
    auto data_bytes = uint32_t(samples.size() * 2);
    out += "RIFF";
    u32(36 + data_bytes);
    out += "WAVEfmt ";
    u32(16);
    u16(1); // PCM
    u16(uint16_t(channels));
    u32(uint32_t(rate));
    u32(uint32_t(rate * channels * 2));
    u16(uint16_t(channels * 2));
    u16(16);
    out += "data";
    u32(data_bytes);
    for (int16_t s : samples)
        u16(uint16_t(s));
    return out;
}

// `seconds` of one steady level, mono at the mixer's rate: after loading, every frame is `level`.
inline std::string steady_wav(double seconds, float level = 0.5f) {
    auto frames = size_t(std::lround(seconds * kAudioRate));
    return wav_bytes(kAudioRate, 1, std::vector<int16_t>(frames, int16_t(level * 32768.0f)));
}

// An engine without a device whose assets folder has sounds/beep.wav (0.1 s) and
// sounds/long.wav (1 s), at the default frame step of 0.02 s.
class AudioEngineTest : public ::testing::Test {
protected:
    AudioEngineTest() {
        dir.write("sounds/beep.wav", steady_wav(0.1));
        dir.write("sounds/long.wav", steady_wav(1.0));
    }
    EngineOptions options() {
        EngineOptions o;
        o.assets_dir = dir.path();
        return o;
    }
    AudioSource* source(const std::string& clip, const std::string& name = "Sound") {
        Object* o = e.scene().create_object(name);
        auto* s = o->add_component<AudioSource>();
        s->set_clip(clip);
        return s;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            e.frame();
    }

    testing_support::TempDir dir;
    Engine e{options()};
};

} // namespace audio_testing
