// The device path, on SDL's dummy driver (no sound card is ever opened): the audio thread mixes
// the voices in real time, and a machine without audio runs silent but keeps its bookkeeping.
#include <chrono>
#include <cstdlib>
#include <thread>

#include "tests/engine/audio_fixture.h"

using namespace audio_testing;

namespace {

// Chooses SDL's audio driver for the engines made while it lives.
class AudioDriver {
public:
    explicit AudioDriver(const char* name) { setenv("SDL_AUDIODRIVER", name, 1); }
    ~AudioDriver() { unsetenv("SDL_AUDIODRIVER"); }
};

EngineOptions with_device(const testing_support::TempDir& dir) {
    EngineOptions o;
    o.assets_dir = dir.path();
    o.audio_device = true;
    return o;
}

} // namespace

TEST(AudioDevice, TheAudioThreadPlaysAClipToItsEnd) {
    AudioDriver driver("dummy");
    testing_support::TempDir dir;
    dir.write("sounds/beep.wav", steady_wav(0.05));
    Engine e(with_device(dir));
    ASSERT_TRUE(e.audio().has_device());
    Object* o = e.scene().create_object("Sound");
    auto* s = o->add_component<AudioSource>();
    s->set_clip("beep");
    s->play();
    EXPECT_EQ(s->plays(), 1);
    // The dummy driver asks for samples at the real rate; game time plays no part.
    for (int i = 0; i < 2000 && s->is_playing(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(s->is_playing()) << "the audio thread never reached the clip's end";
    e.frame(); // lets go of the ended voice's clip on the main thread
}

TEST(AudioDevice, WithoutAUsableDeviceTheGameRunsSilentAndStillTracksPlays) {
    AudioDriver driver("no-such-driver");
    testing_support::TempDir dir;
    dir.write("sounds/beep.wav", steady_wav(0.1));
    Engine e(with_device(dir)); // says on stderr that it runs silent
    EXPECT_FALSE(e.audio().has_device());
    Object* obj = e.scene().create_object("Sound");
    auto* s = obj->add_component<AudioSource>();
    s->set_clip("beep");
    s->play();
    EXPECT_TRUE(s->is_playing());
    for (int i = 0; i < 5; ++i)
        e.frame();
    EXPECT_FALSE(s->is_playing()) << "voices move on by game time, as in tests";
}
