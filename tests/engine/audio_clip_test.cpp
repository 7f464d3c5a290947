// Clips: WAV data in any common layout becomes the mixer's 48 kHz stereo floats; the store loads
// each name once, refuses names that could leave the sounds folder, and turns missing or broken
// files into one logged error and silence.
#include <filesystem>

#include "engine/audio/audio_clip_store.h"
#include "engine/core/log.h"
#include "tests/engine/audio_fixture.h"

using namespace audio_testing;
using testing_support::TempDir;

namespace {

// Gathers the error messages of a test. The sink keeps a pointer to this object, so a Logged stays
// where it was made; each test declares it before its store, so the log outlives the store that
// writes to it. Levels other than Error are dropped.
struct Logged {
    Logged() {
        log.set_sink([this](LogLevel level, std::string_view m) {
            if (level == LogLevel::Error)
                errors.emplace_back(m);
        });
    }
    Log log;
    std::vector<std::string> errors;
};

} // namespace

TEST(AudioClip, DecodesAnyLayoutToTheMixersRateAndStereo) {
    struct Case {
        const char* what;
        int rate, channels;
        std::vector<int16_t> frame; // one frame, repeated for 0.2 s
        float left, right;
    };
    // Expected levels are the 16-bit values over 32768: 8192 gives 0.25 and -16384 gives -0.5. A
    // mono sample is expected on both sides, at the same level.
    const Case cases[] = {
        {"mono at the mixer's rate", 48000, 1, {16384}, 0.5f, 0.5f},
        {"stereo at the mixer's rate", 48000, 2, {8192, -16384}, 0.25f, -0.5f},
        {"mono at 24 kHz", 24000, 1, {-8192}, -0.25f, -0.25f},
        {"stereo at 44.1 kHz", 44100, 2, {16384, 0}, 0.5f, 0.0f},
    };
    for (const Case& c : cases) {
        std::vector<int16_t> samples;
        // A fifth of the rate is 0.2 s of frames, for example 8820 at 44.1 kHz. Each turn appends
        // one whole frame, so channels stay interleaved.
        for (int i = 0; i < c.rate / 5; ++i)
            samples.insert(samples.end(), c.frame.begin(), c.frame.end());
        std::string bytes = wav_bytes(c.rate, c.channels, samples);
        std::string error;
        auto clip = decode_wav(bytes.data(), bytes.size(), error);
        ASSERT_NE(clip, nullptr) << c.what << ": " << error;
        // The 2 ms of slack is 96 frames at 48 kHz, room for a resampler that gives slightly more
        // or fewer frames.
        EXPECT_NEAR(clip->length_seconds(), 0.2, 0.002) << c.what;
        // A steady level stays that level, away from the resampler's edges.
        size_t middle = clip->frames() / 2;
        EXPECT_NEAR(clip->samples[middle * 2], c.left, 1e-3f) << c.what;
        EXPECT_NEAR(clip->samples[middle * 2 + 1], c.right, 1e-3f) << c.what;
    }
}

TEST(AudioClipStore, LoadsEachNameOnceFromTheSoundsFolder) {
    TempDir dir;
    dir.write("beep.wav", steady_wav(0.1));
    Logged l;
    AudioClipStore store(l.log, dir.path());
    auto first = store.get("beep");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name, "beep");
    EXPECT_EQ(first->frames(), 4800u);
    // With the file gone, a second read of the disk could only fail, so the same pointer has to
    // come from the cache.
    std::filesystem::remove(dir / "beep.wav");
    EXPECT_EQ(store.get("beep"), first) << "from the cache, not the disk";
    EXPECT_TRUE(l.errors.empty());
}

TEST(AudioClipStore, RefusesNamesThatAreNotPlainFileNames) {
    TempDir dir;
    // Both files exist, one above the store's folder and one below it, so "../secret" and "sub/x"
    // come back null because the names are refused and not because nothing is there.
    dir.write("secret.wav", steady_wav(0.1));
    dir.write("sounds/sub/x.wav", steady_wav(0.1));
    Logged l;
    AudioClipStore store(l.log, dir / "sounds");
    const char* names[] = {"", "..", "../secret", "sub/x", "sub\\x", "/etc/passwd", "a..b"};
    for (const char* name : names) {
        EXPECT_FALSE(AudioClipStore::valid_name(name)) << name;
        EXPECT_EQ(store.get(name), nullptr) << name;
    }
    EXPECT_EQ(l.errors.size(), std::size(names));
    EXPECT_TRUE(AudioClipStore::valid_name("hammer_throw"));
    // A single dot inside a name is fine; "a..b" above is refused for its double dot.
    EXPECT_TRUE(AudioClipStore::valid_name("v1.2"));
}

TEST(AudioClipStore, AMissingOrBrokenFileIsLoggedOnceAndGivesSilence) {
    TempDir dir;
    std::string good = steady_wav(0.1);
    struct Case {
        const char* name;
        std::string bytes; // empty with `file` false: no file at all
        bool file;
    };
    // The header made by wav_bytes is 44 bytes long, so 30 bytes end inside the format chunk,
    // before any sample. "no_samples" has a whole header and an empty data chunk.
    const Case cases[] = {
        {"missing", "", false},
        {"empty", "", true},
        {"text", "this is not a sound", true},
        {"truncated", good.substr(0, 30), true},
        {"no_samples", wav_bytes(48000, 1, {}), true},
        {"bad_format",
         [&] {
             std::string b = good;
             // Offset 20 follows RIFF, the size, "WAVEfmt " and the chunk length (4 + 4 + 8 + 4
             // bytes). It is the low byte of the format code; the high byte stays 0.
             b[20] = 99; // an audio format code that no decoder knows
             return b;
         }(),
         true},
    };
    for (const Case& c : cases)
        if (c.file)
            dir.write(std::string(c.name) + ".wav", c.bytes);
    // A path that exists but is a directory must end like any other unreadable file.
    std::filesystem::create_directories(dir / "folder.wav");
    Logged l;
    AudioClipStore store(l.log, dir.path());
    std::vector<std::string> names;
    for (const Case& c : cases)
        names.emplace_back(c.name);
    names.emplace_back("folder");
    for (const std::string& name : names) {
        EXPECT_EQ(store.get(name), nullptr) << name;
        EXPECT_EQ(store.get(name), nullptr) << name << ", asked again";
    }
    ASSERT_EQ(l.errors.size(), names.size()) << "one message per name, however often asked";
    // Each name was asked twice in a row and logged on the first, so message i belongs to name i.
    // The size check before it keeps the index in range.
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_NE(l.errors[i].find("\"" + names[i] + "\""), std::string::npos) << l.errors[i];
}

TEST(AudioClipStore, TheThrowSoundShipsWithTheGame) {
    Logged l;
    AudioClipStore store(l.log, default_assets_dir() / "sounds");
    auto clip = store.get("hammer_throw");
    ASSERT_NE(clip, nullptr) << (l.errors.empty() ? "" : l.errors[0]);
    EXPECT_GT(clip->length_seconds(), 0.2);
    EXPECT_LT(clip->length_seconds(), 0.6) << "a short whoosh";
    // The loudest sample of either channel; the absolute value makes negative swings count too.
    float peak = 0.0f;
    for (float s : clip->samples)
        peak = std::max(peak, std::abs(s));
    EXPECT_GT(peak, 0.3f) << "audible";
    EXPECT_LE(peak, 1.0f);
}
