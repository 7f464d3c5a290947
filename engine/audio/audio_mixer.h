// The engine's mixer: a fixed set of voices, each a clip playing at a volume, pitch and loop
// setting, and the clips by name. With a device, SDL's audio thread mixes the voices in real time;
// without one (tests, scripted runs) the voices move on by game time once a frame, so what plays
// and when it ends is the same on every run.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <span>
#include <string>

#include "engine/audio/audio_clip_store.h"
#include "engine/audio/audio_mix.h"

namespace engine {

class AudioDevice;
class Log;

// One voice of the mixer; stale once the voice has been stopped or handed to another sound.
struct VoiceId {
    uint32_t slot = 0;
    uint32_t generation = 0; // 0: no voice
    explicit operator bool() const { return generation != 0; }
};

// The player's volume controls: music and the effects (everything else).
enum class SoundGroup : uint8_t { Effects, Music };

struct VoiceSettings {
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    SoundGroup group = SoundGroup::Effects;
};

class AudioMixer {
public:
    static constexpr size_t kMaxVoices = 64;
    // Three octaves up; beyond that an effect is noise, and an infinite rate would break reading.
    static constexpr float kMaxPitch = 8.0f;

    AudioMixer(Log& log, std::filesystem::path sounds_folder, bool open_device);
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    AudioClipStore& clips() { return clips_; }
    bool has_device() const { return device_ != nullptr; }
    // While the game is in the background: the device stops asking for sound, and playing
    // voices resume where they were. Nothing without a device.
    void set_paused(bool paused);

    // Starts a clip from its beginning; no voice (and silence) for a null clip or when every
    // voice is busy.
    VoiceId play(std::shared_ptr<const AudioClip> clip, const VoiceSettings& settings);
    // Fire and forget, for effects that no source follows: a clip by name at a volume.
    void play_one_shot(const std::string& clip_name, float volume = 1.0f);

    // These ignore a stale or empty id.
    void stop(VoiceId id);
    void rewind(VoiceId id);
    void set_volume(VoiceId id, float volume);
    void set_pitch(VoiceId id, float pitch);
    void set_loop(VoiceId id, bool loop);
    bool is_playing(VoiceId id) const;
    // A group's volume (0 to 1, clamped as a voice's) on top of each voice's own; it applies at
    // once to the voices playing and to those started later.
    void set_group_volume(SoundGroup group, float volume);
    float group_volume(SoundGroup group) const;
    // Seconds into the clip; 0 for a voice that has ended.
    double position(VoiceId id) const;
    size_t playing_count() const;

    // Once a frame, on the main thread: without a device, the voices move on by `seconds`; in
    // both cases the clips of ended voices are let go here, never on the audio thread.
    void advance(float seconds);

    // Mixes the next `frames` frames into `out` (overwriting it). The device calls it from the
    // audio thread; it takes the voice lock, and neither allocates nor frees.
    void render(std::span<AudioSample> out);

    // Volumes below 0 (or NaN) are 0, above 1 are 1; pitches below 0 (or NaN) are 0, above
    // kMaxPitch are kMaxPitch.
    static float clamp_volume(float volume);
    static float clamp_pitch(float pitch);

private:
    struct Slot {
        std::shared_ptr<const AudioClip> clip; // keeps the voice's samples alive
        uint32_t generation = 1;
    };
    Voice* find(VoiceId id);
    const Voice* find(VoiceId id) const;
    void release_ended();

    Log* log_;
    AudioClipStore clips_;
    mutable std::mutex lock_; // between the main thread and the audio thread
    std::array<Voice, kMaxVoices> voices_{};
    std::array<Slot, kMaxVoices> slots_{};
    std::array<SoundGroup, kMaxVoices> groups_{};
    std::array<float, 2> group_volumes_{1.0f, 1.0f}; // by SoundGroup
    double pending_frames_ = 0.0;         // without a device: game time not yet turned into frames
    bool reported_full_ = false;          // the first dropped sound is logged, not every one
    std::unique_ptr<AudioDevice> device_; // last: it goes first, before the voices it reads
};

} // namespace engine
