// AudioSource without a device: what plays, how far it has got and when it ends follow game time,
// frame by frame, so these runs are the same every time.
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/assets/scene_file.h"
#include "engine/assets/template_store.h"
#include "engine/core/scene.h"
#include "tests/engine/audio_fixture.h"

using namespace audio_testing;

namespace {

// Frames of 0.02 s until the source stops playing, up to `limit`.
int frames_until_silent(Engine& e, AudioSource& s, int limit = 200) {
    // The limit turns a voice that never ends into a wrong count instead of a hung test; 200
    // frames are 4 s of game time.
    int n = 0;
    while (s.is_playing() && n < limit) {
        e.frame();
        ++n;
    }
    return n;
}

} // namespace

// The fixture sets nothing but the assets folder, so this checks the default of the options.
TEST_F(AudioEngineTest, TheEngineOpensNoDeviceUnlessAsked) {
    EXPECT_FALSE(e.audio().has_device());
    EXPECT_EQ(e.audio().playing_count(), 0u);
}

TEST_F(AudioEngineTest, AOneShotPlaysForItsLengthOfGameTimeAtItsPitch) {
    struct Case {
        float pitch;
        int frames; // a 0.1 s clip at 0.02 s a frame
    };
    // The clip lasts 0.1 s divided by the pitch, rounded up to whole frames: at pitch 2 that is
    // 0.05 / 0.02 = 2.5, so 3 frames, and at pitch 4 it is 1.25, so 2.
    const Case cases[] = {{1.0f, 5}, {2.0f, 3}, {0.5f, 10}, {4.0f, 2}};
    for (const Case& c : cases) {
        // A new source for each pitch starts with a play count of 0. The earlier ones stay in the
        // scene, but their voices have ended.
        AudioSource* s = source("beep");
        s->set_pitch(c.pitch);
        EXPECT_FALSE(s->is_playing());
        s->play();
        EXPECT_TRUE(s->is_playing()) << c.pitch;
        EXPECT_EQ(s->playback_time(), 0.0);
        e.frame();
        EXPECT_NEAR(s->playback_time(), 0.02 * c.pitch, 1e-6) << c.pitch;
        // The 1 is the frame already run above to measure the playback time.
        EXPECT_EQ(1 + frames_until_silent(e, *s), c.frames) << "pitch " << c.pitch;
        EXPECT_EQ(s->plays(), 1);
        // Once the voice has ended the time reads 0 again, not the clip's length.
        EXPECT_EQ(s->playback_time(), 0.0);
    }
}

TEST_F(AudioEngineTest, PitchAndLoopChangedWhilePlayingTakeEffectAtOnce) {
    AudioSource* s = source("beep");
    s->play();
    frames(2);
    s->set_pitch(0.0f);
    // Two seconds of game time, twenty times the clip's length, so a voice that crept on would
    // have ended.
    frames(100);
    EXPECT_TRUE(s->is_playing()) << "pitch 0 holds the voice where it is";
    EXPECT_NEAR(s->playback_time(), 0.04, 1e-6);
    // Negative and NaN pitches become 0, and too large ones, infinity included, become the
    // maximum. The stored pitch is therefore a finite number from 0 to kMaxPitch.
    const std::pair<float, float> limits[] = {{-3.0f, 0.0f},
                                              {std::nanf(""), 0.0f},
                                              {100.0f, AudioMixer::kMaxPitch},
                                              {INFINITY, AudioMixer::kMaxPitch}};
    for (auto [asked, got] : limits) {
        // No frame runs in this loop, so the voice stays at 0.04 s whatever the pitch is
        // meanwhile; the check after the loop counts on that.
        s->set_pitch(asked);
        EXPECT_EQ(s->pitch(), got) << asked;
    }
    s->set_pitch(1.0f);
    s->set_loop(true);
    frames(50);
    EXPECT_TRUE(s->is_playing()) << "a loop goes on";
    EXPECT_NEAR(s->playback_time(), 0.04, 1e-6) << "one second on, ten times round";
    s->set_loop(false);
    // From 0.04 s there are 0.06 s of the clip left, which is 3 frames.
    EXPECT_EQ(frames_until_silent(e, *s), 3) << "and ends at the clip's end once it stops looping";
}

TEST_F(AudioEngineTest, StopRewindAndPlayingAgain) {
    AudioSource* s = source("beep");
    s->play();
    frames(3);
    s->rewind();
    EXPECT_TRUE(s->is_playing());
    EXPECT_EQ(s->playback_time(), 0.0);
    EXPECT_EQ(frames_until_silent(e, *s), 5) << "a whole clip again after the rewind";

    s->play();
    frames(3);
    s->play(); // while playing: from the start again, on one voice
    EXPECT_EQ(s->playback_time(), 0.0);
    EXPECT_EQ(e.audio().playing_count(), 1u);
    // Each call to play() counts, the restart included; rewind() does not.
    EXPECT_EQ(s->plays(), 3);
    EXPECT_EQ(frames_until_silent(e, *s), 5);

    s->play();
    e.frame();
    s->stop();
    EXPECT_FALSE(s->is_playing());
    EXPECT_EQ(e.audio().playing_count(), 0u);
    s->rewind(); // not playing: nothing to rewind, and no sound starts
    EXPECT_FALSE(s->is_playing());
    s->play();
    EXPECT_EQ(frames_until_silent(e, *s), 5) << "a stopped source starts from the beginning";
}

TEST_F(AudioEngineTest, ASourceThatGoesStopsItsVoice) {
    // The ways differ in when the source goes: a plain destroy is queued until the frame's end,
    // while the immediate one acts at the call.
    const char* ways[] = {"destroy object", "destroy now", "destroy component", "new scene"};
    for (const char* way : ways) {
        AudioSource* s = source("long");
        s->set_loop(true);
        s->play();
        // A bystander that must play on. Its clip lasts 50 frames, so it cannot end by itself
        // within the two frames run here.
        source("long", "Other")->play();
        e.frame();
        ASSERT_EQ(e.audio().playing_count(), 2u) << way;
        std::string w = way;
        if (w == "destroy object")
            e.scene().destroy(s->object());
        else if (w == "destroy now")
            e.scene().destroy_immediate(s->object());
        else if (w == "destroy component")
            e.scene().destroy(*s);
        else
            e.open_scene(-1);
        // Gives the queued removals their chance to happen before the voices are counted.
        e.frame();
        EXPECT_EQ(e.audio().playing_count(), w == "new scene" ? 0u : 1u) << way;
        // Clears the bystander away, so the next pass begins with no voices.
        e.open_scene(-1);
    }
}

TEST_F(AudioEngineTest, AMissingClipCountsItsPlaysPlaysSilenceAndIsLoggedOnce) {
    std::vector<std::string> errors;
    e.log().set_sink([&](LogLevel level, std::string_view m) {
        if (level == LogLevel::Error)
            errors.emplace_back(m);
    });
    // While the batch is open awake is held back, so source() has already set the clip's name when
    // awake runs.
    e.scene().begin_batch();
    AudioSource* s = source("nothere");
    e.scene().end_batch(); // awake looks the clip up
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("\"nothere\""), std::string::npos) << errors[0];
    s->play();
    s->play();
    e.frame();
    EXPECT_FALSE(s->is_playing());
    // Plays are counted even when there is nothing to hear, so game logic can be tested without
    // the sound file.
    EXPECT_EQ(s->plays(), 2);
    EXPECT_EQ(errors.size(), 1u);
    AudioSource* unset = source("");
    unset->play();
    EXPECT_FALSE(unset->is_playing()) << "a source with no clip plays silence";
    EXPECT_EQ(errors.size(), 1u) << "and that is no error";
}

TEST_F(AudioEngineTest, SceneFieldsPlayOnAwakeAndPrint) {
    // Volume 0.5 and pitch 1.5 are exact as floats, so the checks below can compare them without a
    // tolerance.
    Json doc = Json::parse(R"({"objects": [
        {"name": "Music", "components": [{"class": "AudioSource", "clip": "long", "volume": 0.5,
          "pitch": 1.5, "loop": true, "playOnAwake": true}]},
        {"name": "Click", "components": [{"class": "AudioSource", "clip": "beep"}]}]})");
    load_scene_document(e.scene(), doc, e.templates());
    auto* music = e.scene().find("Music")->get_component<AudioSource>();
    auto* click = e.scene().find("Click")->get_component<AudioSource>();
    // No frame has run yet: playOnAwake has started the voice by the time loading returns.
    EXPECT_TRUE(music->is_playing());
    EXPECT_FALSE(click->is_playing()) << "a source waits for play() unless told otherwise";
    EXPECT_EQ(music->volume(), 0.5f);
    nlohmann::json out;
    music->inspect(out);
    EXPECT_EQ(out["audio"],
              (nlohmann::json{{"clip", "long"}, {"playing", true}, {"plays", 1}, {"pitch", 1.5}}));
}

TEST_F(AudioEngineTest, ACopyTakesTheSettingsButNotTheVoice) {
    AudioSource* s = source("long");
    s->set_pitch(2.0f);
    s->play();
    Object* copy = e.scene().instantiate(s->object());
    auto* c = copy->get_component<AudioSource>();
    EXPECT_EQ(c->clip(), "long");
    EXPECT_EQ(c->pitch(), 2.0f);
    EXPECT_FALSE(c->is_playing());
    EXPECT_EQ(c->plays(), 0);
    // The copy gets a voice of its own here, so its stop() has something to stop other than the
    // original's.
    c->play();
    c->stop();
    EXPECT_TRUE(s->is_playing()) << "stopping the copy leaves the original playing";
}

TEST_F(AudioEngineTest, OneShotsByNameNeedNoSource) {
    e.audio().play_one_shot("beep", 0.5f);
    e.audio().play_one_shot("nothere");
    // Only "beep" took a voice; the unknown name used none.
    EXPECT_EQ(e.audio().playing_count(), 1u);
    frames(5);
    EXPECT_EQ(e.audio().playing_count(), 0u);
}

TEST_F(AudioEngineTest, WhenEveryVoiceIsBusyANewSoundIsDroppedAndLoggedOnce) {
    std::vector<std::string> warnings;
    e.log().set_sink([&](LogLevel level, std::string_view m) {
        if (level == LogLevel::Warning)
            warnings.emplace_back(m);
    });
    // No frame runs while the voices fill up, so none of them ends and frees its place.
    for (size_t i = 0; i < AudioMixer::kMaxVoices; ++i)
        source("long")->play();
    AudioSource* late = source("beep");
    late->play();
    late->play();
    EXPECT_FALSE(late->is_playing());
    EXPECT_EQ(e.audio().playing_count(), AudioMixer::kMaxVoices);
    // Two plays were dropped, yet there is one message, and it is a warning.
    EXPECT_EQ(warnings.size(), 1u);
    // 50 frames of 0.02 s are exactly the long clip's 1 s, which frees the voices for the late
    // source.
    frames(50); // the long clips end
    late->play();
    EXPECT_TRUE(late->is_playing());
}
