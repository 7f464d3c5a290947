// Voices live in a fixed array guarded by one mutex: the main thread starts, stops and retunes
// them, the audio thread mixes them. Clips are held by shared pointers that only the main thread
// drops, so the audio thread never frees memory.
#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_device.h"
#include "engine/core/log.h"

namespace engine {

// The device is opened in the body, after every member has been constructed, because the audio
// thread may call render() before this constructor returns. The lambda captures nothing, so it
// converts to a plain function pointer, and the mixer comes back to it through the user argument.
AudioMixer::AudioMixer(Log& log, std::filesystem::path sounds_folder, bool open_device)
    : log_(&log), clips_(log, std::move(sounds_folder)) {
    if (!open_device)
        return;
    std::string error;
    device_ = AudioDevice::open(
        [](void* self, float* out, int frames) {
            static_cast<AudioMixer*>(self)->render(
                std::span<AudioSample>(out, size_t(frames) * kAudioChannels));
        },
        this, error);
    // A failed open leaves device_ null, which is also what makes advance() move the voices by
    // game time.
    if (device_ == nullptr)
        log_->warning(error + "; the game runs silent");
}

AudioMixer::~AudioMixer() {
    device_.reset();
}

// NaN fails the comparison and so becomes 0; passing it straight to std::min could let it through.
float AudioMixer::clamp_volume(float volume) {
    return volume > 0.0f ? std::min(volume, 1.0f) : 0.0f;
}

float AudioMixer::clamp_pitch(float pitch) {
    return pitch > 0.0f ? std::min(pitch, kMaxPitch) : 0.0f;
}

// Call with lock_ held. A voice that has ended is still found until its slot is reused, so a
// result does not mean that it is playing.
Voice* AudioMixer::find(VoiceId id) {
    if (!id || id.slot >= kMaxVoices || slots_[id.slot].generation != id.generation)
        return nullptr;
    return &voices_[id.slot];
}

const Voice* AudioMixer::find(VoiceId id) const {
    // The cast is sound because the other overload only reads, and its result becomes const again
    // here.
    return const_cast<AudioMixer*>(this)->find(id);
}

VoiceId AudioMixer::play(std::shared_ptr<const AudioClip> clip, const VoiceSettings& settings) {
    if (clip == nullptr)
        return {};
    std::lock_guard hold(lock_);
    for (uint32_t i = 0; i < kMaxVoices; ++i) {
        if (voices_[i].playing)
            continue;
        Slot& slot = slots_[i];
        ++slot.generation;
        if (slot.generation == 0)
            slot.generation = 1;
        Voice v;
        v.clip = clip.get();
        v.volume = clamp_volume(settings.volume);
        v.gain = group_volumes_[size_t(settings.group)];
        v.pitch = clamp_pitch(settings.pitch);
        v.loop = settings.loop;
        v.playing = true;
        voices_[i] = v;
        groups_[i] = settings.group;
        // The previous clip of this slot is dropped here, on the main thread.
        slot.clip = std::move(clip);
        return VoiceId{i, slot.generation};
    }
    if (!reported_full_) {
        reported_full_ = true;
        log_->warning("all " + std::to_string(kMaxVoices) +
                      " voices are playing; further sounds are dropped while they last");
    }
    return {};
}

void AudioMixer::play_one_shot(const std::string& clip_name, float volume) {
    // The id is discarded, so nothing can stop or retune this voice later.
    play(clips_.get(clip_name), VoiceSettings{volume, 1.0f, false});
}

void AudioMixer::stop(VoiceId id) {
    std::lock_guard hold(lock_);
    // Only the flag changes; the clip stays held until release_ended() or the next play() in this
    // slot.
    if (Voice* v = find(id))
        v->playing = false;
}

void AudioMixer::rewind(VoiceId id) {
    std::lock_guard hold(lock_);
    if (Voice* v = find(id))
        v->position = 0.0;
}

void AudioMixer::set_volume(VoiceId id, float volume) {
    std::lock_guard hold(lock_);
    if (Voice* v = find(id))
        v->volume = clamp_volume(volume);
}

void AudioMixer::set_group_volume(SoundGroup group, float volume) {
    std::lock_guard hold(lock_);
    const float v = clamp_volume(volume);
    group_volumes_[size_t(group)] = v;
    for (size_t i = 0; i < kMaxVoices; ++i)
        if (groups_[i] == group)
            voices_[i].gain = v;
}

float AudioMixer::group_volume(SoundGroup group) const {
    std::lock_guard hold(lock_);
    return group_volumes_[size_t(group)];
}

void AudioMixer::set_pitch(VoiceId id, float pitch) {
    std::lock_guard hold(lock_);
    if (Voice* v = find(id))
        v->pitch = clamp_pitch(pitch);
}

void AudioMixer::set_loop(VoiceId id, bool loop) {
    std::lock_guard hold(lock_);
    if (Voice* v = find(id))
        v->loop = loop;
}

bool AudioMixer::is_playing(VoiceId id) const {
    std::lock_guard hold(lock_);
    const Voice* v = find(id);
    return v != nullptr && v->playing;
}

double AudioMixer::position(VoiceId id) const {
    std::lock_guard hold(lock_);
    const Voice* v = find(id);
    // Position counts clip frames, so 24000 at 48000 frames per second gives 0.5 seconds.
    return v != nullptr && v->playing ? v->position / kAudioRate : 0.0;
}

size_t AudioMixer::playing_count() const {
    std::lock_guard hold(lock_);
    return size_t(
        std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.playing; }));
}

void AudioMixer::set_paused(bool paused) {
    if (device_)
        device_->set_paused(paused);
}

void AudioMixer::advance(float seconds) {
    std::lock_guard hold(lock_);
    if (device_ == nullptr) {
        // Whole frames, as a device renders them; the rest carries over, so 0.02 s steps (a hair
        // under 960 frames in float) move exactly 960 frames each and never drift.
        pending_frames_ += double(seconds) * kAudioRate;
        // Rounding to nearest can leave a negative remainder: 0.96 pending frames move the voices
        // by 1 and carry -0.04.
        double whole = std::round(pending_frames_);
        pending_frames_ -= whole;
        for (Voice& v : voices_)
            advance_voice(v, whole);
    }
    // Still under the lock, so no mix can be reading a clip as it is let go.
    release_ended();
}

void AudioMixer::release_ended() {
    for (size_t i = 0; i < kMaxVoices; ++i) {
        if (!voices_[i].playing && slots_[i].clip != nullptr) {
            voices_[i].clip = nullptr;
            slots_[i].clip.reset();
        }
    }
}

void AudioMixer::render(std::span<AudioSample> out) {
    // Mixing adds to the buffer, so it has to start from silence.
    std::fill(out.begin(), out.end(), 0.0f);
    std::lock_guard hold(lock_);
    mix_voices(voices_, out);
    // Clamping follows the full sum: two voices at 0.8 add up to 1.6 and leave as 1.0.
    clamp_samples(out);
}

} // namespace engine
