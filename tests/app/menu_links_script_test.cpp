// The menu's links to the arena and the chest room, and the arena's way back.
#include <gtest/gtest.h>

#include "support/run_process.h"
#include "support/temp_dir.h"

using nlohmann::json;
using testing_support::TempDir;

// Clicks from the menu to the arena, back, and on to the chest room in one headless run; a frame
// follows each click before the print, so the three lines name the scene reached: 7, 0, then 10.
TEST(MenuLinks, TheMenuOpensTheArenaAndTheChestRoomAndTheArenaLeadsBack) {
    TempDir dir;
    // An empty config file passed by name keeps a player's own settings out of the run.
    dir.write("none.toml", "");
    dir.write("script.vhs", "frames 1\nclick Canvas/ArenaButton\nframes 1\nprint scene\n"
                            "click MenuButton\nframes 1\nprint scene\n"
                            "click Canvas/ChestRoomButton\nframes 1\nprint scene\n");
    auto r =
        testing_support::run_game_script(dir / "script.vhs", dir / "data",
                                         {"--config", (dir / "none.toml").string(), "--server-url",
                                          "http://127.0.0.1:1/gamedata/veri.php"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<json> lines = r.json_lines();
    ASSERT_EQ(lines.size(), 3u) << r.out;
    EXPECT_EQ(lines[0], (json{{"scene", 7}}));
    EXPECT_EQ(lines[1], (json{{"scene", 0}}));
    EXPECT_EQ(lines[2], (json{{"scene", 10}}));
}
