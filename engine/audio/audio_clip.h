// A sound ready to mix: decoded WAV data in the mixer's format (audio_format.h).
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_format.h"

namespace engine {

struct AudioClip {
    std::string name;
    std::vector<AudioSample> samples; // interleaved, kAudioChannels per frame

    size_t frames() const { return samples.size() / kAudioChannels; }
    double length_seconds() const { return double(frames()) / kAudioRate; }
};

// Decodes a whole WAV file held in memory and converts it to the mixer's format. Returns null
// and sets `error` when the data is not a WAV file SDL can read, or holds no sound.
std::shared_ptr<AudioClip> decode_wav(const void* data, size_t size, std::string& error);

// Reads and decodes a WAV file; null with `error` set when it is missing, too large or broken.
std::shared_ptr<AudioClip> load_wav_file(const std::filesystem::path& file, std::string& error);

} // namespace engine
