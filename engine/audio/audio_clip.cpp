// WAV decoding through SDL: SDL_LoadWAV_RW reads the file's own format, an SDL audio converter
// turns it (rate, channels, sample type) into the mixer's format in one pass.
#include "engine/audio/audio_clip.h"

#include <SDL.h>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace engine {

namespace {

// Sounds are short effects and music; anything bigger is taken for a wrong file.
constexpr std::uintmax_t kMaxWavBytes = 32u << 20;

// Converts SDL's decoded buffer in one pass. SDL_AudioCVT rather than an audio stream: the
// stream's flush drops the resampler's tail, up to a few hundredths of a second. False with
// `error` set when SDL cannot convert.
bool convert(const SDL_AudioSpec& source_format, const Uint8* data, Uint32 size, AudioClip& clip,
             std::string& error) {
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, source_format.format, source_format.channels,
                          int(source_format.freq), AUDIO_F32SYS, kAudioChannels, kAudioRate) < 0) {
        error = std::string("cannot convert its format: ") + SDL_GetError();
        return false;
    }
    // Whole input frames only; a stray byte at the end would be read as half a sample.
    Uint32 frame_bytes =
        Uint32(SDL_AUDIO_BITSIZE(source_format.format) / 8) * source_format.channels;
    if (frame_bytes == 0) {
        error = "it has no channels";
        return false;
    }
    cvt.len = int(size - size % frame_bytes);
    if (cvt.len == 0)
        return true; // no frames: the caller reports an empty clip
    std::vector<Uint8> work(size_t(cvt.len) * size_t(cvt.len_mult));
    std::copy(data, data + cvt.len, work.begin());
    cvt.buf = work.data();
    if (SDL_ConvertAudio(&cvt) != 0) {
        error = std::string("conversion failed: ") + SDL_GetError();
        return false;
    }
    size_t frames = size_t(cvt.len_cvt) / (sizeof(AudioSample) * kAudioChannels);
    clip.samples.resize(frames * kAudioChannels);
    std::memcpy(clip.samples.data(), work.data(), clip.samples.size() * sizeof(AudioSample));
    return true;
}

} // namespace

std::shared_ptr<AudioClip> decode_wav(const void* data, size_t size, std::string& error) {
    if (size == 0) {
        error = "it is empty";
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(data, int(size));
    if (rw == nullptr) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_AudioSpec source_format;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV_RW(rw, 1, &source_format, &buffer, &length) == nullptr) {
        error = std::string("not a readable WAV file: ") + SDL_GetError();
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    bool ok = convert(source_format, buffer, length, *clip, error);
    SDL_FreeWAV(buffer);
    if (!ok)
        return nullptr;
    if (clip->frames() == 0) {
        error = "it holds no sound";
        return nullptr;
    }
    return clip;
}

std::shared_ptr<AudioClip> load_wav_file(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) {
        error = "cannot read " + file.string() + ": " + ec.message();
        return nullptr;
    }
    if (size > kMaxWavBytes) {
        error = file.string() + " is " + std::to_string(size) + " bytes, more than a sound may be";
        return nullptr;
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        error = "cannot read " + file.string();
        return nullptr;
    }
    std::string why;
    auto clip = decode_wav(bytes.data(), bytes.size(), why);
    if (clip == nullptr)
        error = file.string() + ": " + why;
    return clip;
}

} // namespace engine
