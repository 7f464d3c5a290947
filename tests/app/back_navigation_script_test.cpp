// Escape in scripted runs of the game itself: back to the menu from the settings, the menu's quit
// question, and EVET ending the run there, with the store still dumped and a clean exit.
#include <gtest/gtest.h>

#include "support/run_process.h"
#include "support/temp_dir.h"

using nlohmann::json;
using testing_support::TempDir;

namespace {

// The empty config file keeps a player's own settings out of the run, and the server address stays
// on the local machine. The store dump adds one last JSON line to every output. The caller owns
// `dir`, so it is still there when the run is examined.
testing_support::ProcessResult run(TempDir& dir, const std::string& script) {
    dir.write("none.toml", "");
    dir.write("script.vhs", script);
    return testing_support::run_game_script(dir / "script.vhs", dir / "data",
                                            {"--config", (dir / "none.toml").string(),
                                             "--server-url", "http://127.0.0.1:1/gamedata/veri.php",
                                             "--dump-store"});
}

} // namespace

TEST(BackNavigationScript, EscapeLeadsFromTheSettingsToTheMenuWhereEvetEndsTheRun) {
    TempDir dir;
    auto r = run(dir, "scene 6\nframes 1\nkey press escape\nframes 1\nprint scene\n"
                      "key press escape\nframes 1\nprint QuitDialog/Question\n"
                      "click QuitDialog/YesButton\n"
                      "echo not reached\nframes 10\n");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<json> lines = r.json_lines();
    // The scene, the question, the quit record and the store. Had the script gone on after the
    // click, its echo would have made a fifth line.
    ASSERT_EQ(lines.size(), 4u) << r.out;
    EXPECT_EQ(lines[0], (json{{"scene", 0}}));
    EXPECT_EQ(lines[1]["text"], "Oyundan çıkmak istiyor musun?");
    // The quit record carries the script line that ended the run, counted from 1: the click on
    // YesButton is the ninth.
    EXPECT_EQ(lines[2], (json{{"quit", true}, {"line", 9}}));
    EXPECT_TRUE(lines[3].contains("mevcut_bolum")) << "the store is dumped at exit as ever";
}

TEST(BackNavigationScript, HayirKeepsTheGameRunning) {
    TempDir dir;
    auto r = run(dir, "frames 1\nkey press escape\nclick QuitDialog/NoButton\nframes 1\n"
                      "count QuitDialog\necho still here\n");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<json> lines = r.json_lines();
    // The count, the echo and the store at exit. The echo comes after the answer, so its presence
    // shows that the script ran on to its end.
    ASSERT_EQ(lines.size(), 3u) << r.out;
    EXPECT_EQ(lines[0], (json{{"class", "QuitDialog"}, {"count", 0}}));
    EXPECT_EQ(lines[1], (json{{"echo", "still here"}}));
}
