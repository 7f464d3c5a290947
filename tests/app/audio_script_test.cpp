// The throw sound in a scripted run of the playground: the player's throw sound is found through
// its reference, plays once per throw, and ends on its own.
#include <gtest/gtest.h>

#include "support/run_process.h"
#include "support/temp_dir.h"

using nlohmann::json;
using testing_support::run_game_script;
using testing_support::TempDir;

TEST(AudioScript, EachThrowPlaysTheThrowSoundOnceAndItEnds) {
    TempDir dir;
    // The path goes through a field of PlayerBehaviour, so the print shows the object the field
    // refers to; its name, ThrowSound, proves that the reference was resolved.
    const char* sound = "print PlayerBehaviour.cekicAtisSes\n";
    dir.write("script.vhs",
              std::string("scene 9\nframes 5\n") + sound + "press Controls/Throw\nframes 1\n" +
                  sound + "frames 10\n" + sound + "release Controls/Throw\nwait 0.5\n" + sound +
                  "press Controls/Throw\nframes 1\nrelease Controls/Throw\nframes 1\n" + sound);
    auto r = run_game_script(dir / "script.vhs", dir / "data");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    auto lines = r.json_lines();
    ASSERT_EQ(lines.size(), 5u) << r.out;
    EXPECT_EQ(lines[0]["name"], "ThrowSound");
    EXPECT_EQ(lines[0]["audio"]["clip"], "hammer_throw");
    struct Expect {
        int plays;
        bool playing;
        const char* when;
    };
    // Row i belongs to the i-th print. `plays` is a running total: it stays at 1 while the button
    // is held for ten more frames and after the sound has ended, and only a release followed by a
    // new press makes it 2.
    const Expect expected[] = {{0, false, "before any throw"},
                               {1, true, "right after the throw"},
                               {1, true, "holding the button throws no more"},
                               {1, false, "the whoosh has ended"},
                               {2, true, "the next press throws again"}};
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(lines[i]["audio"]["plays"], expected[i].plays) << expected[i].when;
        EXPECT_EQ(lines[i]["audio"]["playing"], expected[i].playing) << expected[i].when;
    }
    EXPECT_EQ(r.err.find("sound"), std::string::npos) << "no sound problem logged: " << r.err;
}
