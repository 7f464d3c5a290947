// A sound on a scene object: which clip, how loud, at what pitch, looping or not. play() starts
// the clip on one of the mixer's voices; the source follows that voice until it ends, is stopped,
// or the source goes (its voice stops with it).
#pragma once

#include <cstdint>
#include <string>

#include "engine/audio/audio_mixer.h"
#include "engine/core/class_registry.h"
#include "engine/core/component.h"

namespace engine {

class AudioSource : public Component {
public:
    static void describe(ClassInfo<AudioSource>& c);

    // From the clip's beginning. Playing again while playing restarts the clip on a fresh voice,
    // so a quick second throw is heard from its start. A clip that is missing or broken plays
    // silence (the clip store logs it once); the play still counts.
    void play();
    void stop();
    // Back to the clip's beginning, still playing; nothing for a source that is not playing.
    void rewind();
    bool is_playing() const;
    // Seconds into the clip; 0 when not playing.
    double playback_time() const;
    int32_t plays() const { return plays_; }

    const std::string& clip() const { return clip_; }
    // Takes effect at the next play().
    void set_clip(std::string name) { clip_ = std::move(name); }
    float volume() const { return volume_; }
    void set_volume(float volume);
    float pitch() const { return pitch_; }
    void set_pitch(float pitch);
    bool loop() const { return loop_; }
    void set_loop(bool loop);
    bool play_on_awake() const { return play_on_awake_; }

    void awake() override;
    void on_destroy() override;
    void inspect(nlohmann::json& out) const override;

private:
    AudioMixer& mixer() const;

    std::string clip_;    // a name in assets/sounds, without ".wav"
    float volume_ = 1.0f; // 0 to 1
    float pitch_ = 1.0f;  // playback rate; 2 is an octave up and twice as fast, 0 holds
    bool loop_ = false;
    bool music_ = false;         // plays at the player's music volume, not the effects'
    bool play_on_awake_ = false; // off by default: most sounds wait for their event
    VoiceId voice_;
    int32_t plays_ = 0;
};

} // namespace engine
