// AudioSource: the component side of a voice. Settings changed while playing reach the voice at
// once; the clip is looked up by name at awake (so a missing file is reported when the scene
// loads) and again at each play, from the mixer's cache.
#include "engine/audio/audio_source.h"

#include <nlohmann/json.hpp>

#include "engine/runtime/engine.h"

namespace engine {

void AudioSource::describe(ClassInfo<AudioSource>& c) {
    using S = AudioSource;
    c.field("clip", &S::clip_)
        .field("volume", &S::volume_)
        .field("pitch", &S::pitch_)
        .field("loop", &S::loop_)
        .field("music", &S::music_)
        .field("playOnAwake", &S::play_on_awake_);
    c.op("Play", &S::play).op("Stop", &S::stop);
}

AudioMixer& AudioSource::mixer() const {
    return engine().audio();
}

void AudioSource::awake() {
    if (!clip_.empty())
        mixer().clips().get(clip_);
    if (play_on_awake_)
        play();
}

void AudioSource::play() {
    ++plays_;
    mixer().stop(voice_);
    voice_ = mixer().play(
        clip_.empty() ? nullptr : mixer().clips().get(clip_),
        VoiceSettings{volume_, pitch_, loop_, music_ ? SoundGroup::Music : SoundGroup::Effects});
}

void AudioSource::stop() {
    mixer().stop(voice_);
    voice_ = {};
}

void AudioSource::rewind() {
    mixer().rewind(voice_);
}

bool AudioSource::is_playing() const {
    return mixer().is_playing(voice_);
}

double AudioSource::playback_time() const {
    return mixer().position(voice_);
}

void AudioSource::set_volume(float volume) {
    volume_ = AudioMixer::clamp_volume(volume);
    mixer().set_volume(voice_, volume_);
}

void AudioSource::set_pitch(float pitch) {
    pitch_ = AudioMixer::clamp_pitch(pitch);
    mixer().set_pitch(voice_, pitch_);
}

void AudioSource::set_loop(bool loop) {
    loop_ = loop;
    mixer().set_loop(voice_, loop_);
}

void AudioSource::on_destroy() {
    stop();
}

void AudioSource::inspect(nlohmann::json& out) const {
    out["audio"] = {
        {"clip", clip_}, {"playing", is_playing()}, {"plays", plays_}, {"pitch", pitch_}};
}

} // namespace engine
