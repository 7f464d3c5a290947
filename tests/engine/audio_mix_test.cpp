// The mixing routine on small buffers, sample by sample: voices add up, volume scales, pitch sets
// the reading speed with linear interpolation, loops wrap across the seam, one-shots end; and
// moving a voice on without mixing lands exactly where mixing would.
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/audio_mix.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/log.h"

using namespace engine;

namespace {

// A clip whose frame i holds `values[i]` on the left and its negative on the right.
AudioClip clip_of(const std::vector<float>& values) {
    // The mirrored right channel lets mix_left notice swapped or blended channels without a second
    // list of expected values.
    AudioClip c;
    for (float v : values) {
        c.samples.push_back(v);
        c.samples.push_back(-v);
    }
    return c;
}

// The voice starts at frame 0, already playing. It holds a bare pointer to the clip, so the clip
// must outlive it.
Voice voice_of(const AudioClip& clip, float pitch = 1.0f, bool loop = false, float volume = 1.0f) {
    return Voice{&clip, 0.0, volume, pitch, loop, true};
}

// The left channel of `frames` mixed frames.
std::vector<float> mix_left(std::vector<Voice>& voices, size_t frames) {
    // Two floats per frame. The voices come in by reference, so their position and playing flag
    // carry over to the caller's checks and to a following call.
    std::vector<float> out(frames * 2, 0.0f);
    mix_voices(voices, out);
    std::vector<float> left;
    for (size_t i = 0; i < frames; ++i) {
        EXPECT_FLOAT_EQ(out[i * 2 + 1], -out[i * 2]) << "right mirrors left at frame " << i;
        left.push_back(out[i * 2]);
    }
    return left;
}

// On unequal sizes the assertion leaves this helper before the loop could index past the shorter
// list; the calling test goes on.
void expect_near(const std::vector<float>& actual, const std::vector<float>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-6f) << "frame " << i;
}

} // namespace

TEST(AudioMix, VoicesAddUpEachScaledByItsVolume) {
    AudioClip a = clip_of({0.1f, 0.2f, 0.3f});
    AudioClip b = clip_of({0.4f, 0.4f, 0.4f});
    std::vector<Voice> voices = {voice_of(a), voice_of(b, 1.0f, false, 0.5f)};
    // The second voice adds 0.4 * 0.5 = 0.2 to each frame: 0.1, 0.2 and 0.3 become 0.3, 0.4 and
    // 0.5.
    expect_near(mix_left(voices, 3), {0.3f, 0.4f, 0.5f});
    std::vector<Voice> quiet = {voice_of(a, 1.0f, false, 0.0f)};
    expect_near(mix_left(quiet, 3), {0, 0, 0});
}

TEST(AudioMix, PitchSetsHowFastTheClipIsReadBetweenFramesLinearly) {
    AudioClip ramp = clip_of({0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f});
    struct Case {
        float pitch;
        std::vector<float> left;
        bool playing_after;
    };
    // Four reads of an eight-frame clip. Pitch 2 reads frames 0, 2, 4 and 6 and then stands at 8,
    // so the voice has ended; pitch 0.5 reads its second value halfway between 0.0 and 0.1, which
    // is 0.05.
    const Case cases[] = {
        {1.0f, {0.0f, 0.1f, 0.2f, 0.3f}, true},
        {2.0f, {0.0f, 0.2f, 0.4f, 0.6f}, false}, // frame 8 is past the end
        {0.5f, {0.0f, 0.05f, 0.1f, 0.15f}, true},
        {0.25f, {0.0f, 0.025f, 0.05f, 0.075f}, true},
        {0.0f, {0.0f, 0.0f, 0.0f, 0.0f}, true}, // held in place
    };
    for (const Case& c : cases) {
        std::vector<Voice> voices = {voice_of(ramp, c.pitch)};
        expect_near(mix_left(voices, 4), c.left);
        EXPECT_EQ(voices[0].playing, c.playing_after) << "pitch " << c.pitch;
        // The position is checked only for a voice that still plays; nothing is asked of it after
        // the end.
        if (c.playing_after) {
            EXPECT_DOUBLE_EQ(voices[0].position, 4.0 * c.pitch);
        }
    }
}

TEST(AudioMix, ALoopWrapsAndReadsAcrossTheSeam) {
    AudioClip c = clip_of({0.0f, 0.1f, 0.2f, 0.3f});
    std::vector<Voice> voices = {voice_of(c, 1.0f, true)};
    expect_near(mix_left(voices, 10), {0, 0.1f, 0.2f, 0.3f, 0, 0.1f, 0.2f, 0.3f, 0, 0.1f});
    EXPECT_TRUE(voices[0].playing);
    // Ten frames round a clip of four leave 10 - 8 = 2.
    EXPECT_DOUBLE_EQ(voices[0].position, 2.0);
    // At 1.25 the fourth read, at 3.75, lies between the last frame and the first.
    std::vector<Voice> fast = {voice_of(c, 1.25f, true)};
    // At 3.75 the value is a quarter of the last frame and three quarters of the first: 0.3 * 0.25
    // + 0 = 0.075. Four steps of 1.25 make 5, which wraps to 1.
    expect_near(mix_left(fast, 4), {0.0f, 0.125f, 0.25f, 0.075f});
    EXPECT_DOUBLE_EQ(fast[0].position, 1.0);
}

TEST(AudioMix, AOneShotEndsAfterItsLastFrameAndAddsNothingMore) {
    AudioClip c = clip_of({0.1f, 0.2f, 0.3f});
    std::vector<Voice> voices = {voice_of(c), voice_of(c)};
    // If this stopped voice were mixed, every value below would double.
    voices[1].playing = false;
    expect_near(mix_left(voices, 6), {0.1f, 0.2f, 0.3f, 0, 0, 0});
    EXPECT_FALSE(voices[0].playing);
    // A second buffer shows that the ended voice does not start over.
    expect_near(mix_left(voices, 2), {0, 0});
}

TEST(AudioMix, MovingAVoiceOnLandsWhereMixingWould) {
    AudioClip c = clip_of(std::vector<float>(100, 0.1f));
    struct Case {
        float pitch;
        bool loop;
        size_t frames;
    };
    // The one-shots stop short of the end, exactly on it and beyond it. Among the loops, 333
    // frames at 1.75 cover 582.75, five times round the 100 frames and on to 82.75.
    const Case cases[] = {{1.0f, false, 60},  {1.0f, false, 100}, {1.0f, false, 130},
                          {1.75f, false, 50}, {1.75f, true, 333}, {0.3f, true, 1000},
                          {0.0f, false, 500}};
    for (const Case& k : cases) {
        std::vector<Voice> mixed = {voice_of(c, k.pitch, k.loop)};
        std::vector<float> out(k.frames * 2, 0.0f);
        mix_voices(mixed, out);
        Voice moved = voice_of(c, k.pitch, k.loop);
        advance_voice(moved, double(k.frames));
        EXPECT_EQ(moved.playing, mixed[0].playing) << k.pitch << " " << k.frames;
        if (moved.playing) {
            EXPECT_NEAR(moved.position, mixed[0].position, 1e-9) << k.pitch << " " << k.frames;
        }
    }
}

TEST(AudioMix, TheMixersOutputIsClippedToFullScale) {
    Log log;
    AudioMixer mixer(log, "", false);
    // Two of these sum to 1.6, which is cut to 1.0 on the left and -1.0 on the right, while the
    // third frame's -0.6 is within range and must pass unchanged.
    auto loud = std::make_shared<AudioClip>(clip_of({0.8f, 0.8f, -0.3f}));
    mixer.play(loud, {});
    mixer.play(loud, {});
    // Eight floats are four frames, one more than the clip has, so the last frame must come out as
    // silence.
    std::vector<float> out(8, 0.25f); // render overwrites whatever was there
    mixer.render(out);
    expect_near({out[0], out[1], out[4], out[5], out[6]}, {1.0f, -1.0f, -0.6f, 0.6f, 0.0f});
    EXPECT_EQ(mixer.playing_count(), 0u) << "both ended within the buffer";
}
