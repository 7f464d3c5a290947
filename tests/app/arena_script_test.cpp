// Scripted headless runs in the arena (build index 7), as a player would see them: the welcome
// panel, Return starting a match, enemies dropping in, Tab cycling the heroes, and a match lost
// without a kill when the hundredth enemy arrives, with Escape starting the next one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "support/run_process.h"
#include "support/temp_dir.h"

using nlohmann::json;
using testing_support::run_game_script;
using testing_support::TempDir;

namespace {

constexpr const char* kBar = "HUD/MainBar/HPBarTXT";
constexpr const char* kMessage = "GameOverUI/GameOverMSG";

// The result of one finished run. `lines` holds one JSON value for each printing command, in
// script order, and the tests index it by position, so adding a printing command to a script
// shifts every index after it.
struct ArenaRun {
    int status = -1;
    std::vector<json> lines;
    std::string err;
};

// Opens the arena and lets it settle for two frames, then runs the script.
ArenaRun run_arena(const std::string& script, std::vector<std::string> flags = {}) {
    // Script and data directory both live in this run's own temporary directory, so a best score
    // stored by one run cannot show up in another. It has to exist until the game has exited.
    TempDir dir;
    // None of these opening commands prints anything, so lines[0] is always the first thing the
    // caller's own script prints.
    dir.write("script.vhs", "scene 7\nframes 2\n" + script);
    // The fixed seed makes the random choices repeat from run to run; it is added after whatever
    // flags the caller passed.
    flags.insert(flags.end(), {"--seed", "3"});
    auto r = run_game_script(dir / "script.vhs", dir / "data", flags);
    return {r.status, r.json_lines(), r.err};
}

// Each of these commands yields exactly one output line. An object that is not found still gives a
// line, with an "error" key, so the later indices hold.
std::string print(const std::string& path) {
    return "print " + path + "\n";
}

// at() throws when the line has no "stage", for instance when the stage was not found, and that
// fails the test at once. The reference points into `line`, which must outlive it.
const json& stage_of(const json& line) {
    return line.at("stage");
}

// A position is printed as an array of x, y and z; index 1 is the height.
float y_of(const json& line) {
    return line["position"][1].get<float>();
}

} // namespace

TEST(ArenaScript, TheWelcomePanelWaitsForReturnWhichStartsAMatchWithTheFirstHero) {
    ArenaRun r = run_arena("print scene\ncount Player\n" + print("DemoStage") + print(kMessage) +
                           print("GameOverUI") + "key press return\ncount Player\n" +
                           print("DemoStage.CurrentPlayer") + print("1P_Sign") + print(kBar) +
                           "count Enemy\n" + print("GameOverUI") + print("DemoStage"));
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 12u);
    const json& scene = r.lines[0];
    EXPECT_EQ(scene["scene"], 7);
    EXPECT_FALSE(scene.contains("missing")) << scene.dump();
    EXPECT_FALSE(scene.contains("error")) << scene.dump();

    EXPECT_EQ(r.lines[1]["count"], 0) << "no hero before Return";
    EXPECT_EQ(stage_of(r.lines[2])["playing"], false);
    EXPECT_EQ(r.lines[2]["audio"]["clip"], "arena_music");
    EXPECT_EQ(r.lines[2]["audio"]["playing"], true) << "the music plays from the start";
    std::string welcome = r.lines[3]["text"];
    EXPECT_NE(welcome.find("[ENTER]"), std::string::npos) << welcome;
    EXPECT_EQ(r.lines[4]["active"], true) << "the panel covers the arena before the first match";

    EXPECT_EQ(r.lines[5]["count"], 1);
    const json& hero = r.lines[6];
    EXPECT_EQ(hero["name"], "Swordsman");
    EXPECT_EQ(hero["tag"], "Player");
    EXPECT_NEAR(y_of(hero), 0.0f, 0.05f);
    const json& sign = r.lines[7];
    EXPECT_EQ(sign["name"], "1P_Sign");
    EXPECT_EQ(sign["text"], "[ Swordsman ]");
    EXPECT_NEAR(y_of(sign), 3.0f, 0.05f) << "three units over the hero";
    // The gap starts at 2.00 s and the first spawn, into an empty arena, cuts it by 1 %: 2.00 x
    // 0.99 = 1.98. The count is padded to two digits.
    EXPECT_EQ(r.lines[8]["text"],
              "01/100  Enemy Here  <color=#ddddddff><size=16>1.98 sec/enemy</size></color>")
        << "the first enemy comes with the first frame of the match";
    EXPECT_EQ(r.lines[9]["count"], 1);
    EXPECT_EQ(r.lines[10]["active"], false) << "the panel hides";
    EXPECT_EQ(stage_of(r.lines[11])["playing"], true);
    EXPECT_EQ(stage_of(r.lines[11])["enemies"], 1);
}

TEST(ArenaScript, EnemiesDropInFromHeightTenAndLandOnTheGroundInsideTheWalls) {
    // The wait of 1.5 s is long enough for the drop and shorter than the 1.98 s gap to the next
    // spawn, so both prints of EnemyBehaviour find the same, single enemy.
    ArenaRun r = run_arena("key press return\n" + print("EnemyBehaviour") + "wait 1.5\n" +
                           print("EnemyBehaviour") + "count Enemy\n");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 3u);
    const json& dropping = r.lines[0];
    EXPECT_EQ(dropping["tag"], "Enemy");
    // The enemy is printed just after Return, when it may already have fallen a little from height
    // ten, hence a lower bound instead of an exact height.
    EXPECT_GT(y_of(dropping), 9.5f);
    const json& landed = r.lines[1];
    EXPECT_NEAR(y_of(landed), 0.0f, 0.05f);
    EXPECT_EQ(landed["grounded"], true);
    // Axes 0 and 2 are x and z, the two horizontal ones; the height was checked above.
    for (int axis : {0, 2})
        EXPECT_LT(std::abs(landed["position"][axis].get<float>()), 19.4f)
            << "inside the walls, which stand from 19.4 to 20 units out";
    // The hit points vary from enemy to enemy, so only their range is checked: 40 is included, 100
    // is not.
    EXPECT_GE(landed["enemy"]["max_hp"].get<float>(), 40.0f);
    EXPECT_LT(landed["enemy"]["max_hp"].get<float>(), 100.0f);
    EXPECT_EQ(r.lines[2]["count"], 1) << "the second comes 1.98 s after the first";
}

TEST(ArenaScript, TabCyclesSwordsmanAxemanHammermanWithTheirWeapons) {
    // One Tab press with its checks. It prints three lines: the number of players, the sign and
    // the current hero. The two frames give the change of hero time to finish before the count.
    std::string step = "key press tab\nframes 2\ncount Player\n" + print("1P_Sign") +
                       print("DemoStage.CurrentPlayer");
    ArenaRun r = run_arena("key press return\nframes 2\n" + print("DemoStage.CurrentPlayer") +
                           step + print("Axeman/Body/ArmR/HandR/HandRHolder/Axe") + step + step);
    ASSERT_EQ(r.status, 0) << r.err;
    // One line for the first hero, three for each of the three steps and one for the axe: 1 + 3 x
    // 3 + 1 = 11.
    ASSERT_EQ(r.lines.size(), 11u);
    // What is expected of one hero. The ids are doubles, and json compares numbers by value, so it
    // makes no difference whether the game prints 3 or 3.0.
    struct Hero {
        const char* name;
        double attack_id; // the weapon's wielding: Single 3, Double 6, TwoHands 8
        double movement_id;
    };
    const Hero swordsman{"Swordsman", 3, 2}, axeman{"Axeman", 6, 3}, hammerman{"Hammerman", 8, 4};
    auto expect_hero = [](const json& player, const Hero& h) {
        EXPECT_EQ(player["name"], h.name);
        EXPECT_EQ(player["anim"]["AttackID"], h.attack_id) << h.name;
        EXPECT_EQ(player["anim"]["MovementID"], h.movement_id) << h.name;
    };
    expect_hero(r.lines[0], swordsman);
    // The heroes after each Tab. The match starts with the swordsman, so the first press gives the
    // axeman and the third comes round to the swordsman again.
    const Hero order[] = {axeman, hammerman, swordsman};
    size_t at[] = {1, 5, 8};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(r.lines[at[i]]["count"], 1) << "the old hero is gone";
        EXPECT_EQ(r.lines[at[i] + 1]["text"], std::string("[ ") + order[i].name + " ]");
        expect_hero(r.lines[at[i] + 2], order[i]);
    }
    EXPECT_EQ(r.lines[4]["name"], "Axe") << "a copy of the axe in the right hand";
}

TEST(ArenaScript, SwingingAmongTheEnemiesKillsThemAndKeepsTheBest) {
    // Standing at the centre with the second attack held, the swordsman cuts down whoever
    // wanders into his sweep.
    ArenaRun r = run_arena("key press return\nwait 30\nkey down p\nwait 30\n" + print("DemoStage") +
                               print("HUD/KillNum") + print("HUD/HighScore") + "count Enemy\n" +
                               "count class Rigidbody\n",
                           {"--dump-store"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Five printing commands, plus the store, which --dump-store prints last.
    ASSERT_EQ(r.lines.size(), 6u);
    const json& stage = stage_of(r.lines[0]);
    // The number of kills comes out of the simulation, so it is read from the stage and the HUD,
    // the best score and the store are then compared with it. At least one is required, or those
    // comparisons would show nothing.
    int kills = stage["kills"];
    ASSERT_GE(kills, 1);
    EXPECT_EQ(stage["playing"], true);
    char two_digits[16];
    // The HUD pads to two digits, so 7 kills read "07"; from 100 on the number simply grows wider,
    // and the buffer has room for that.
    std::snprintf(two_digits, sizeof two_digits, "%02d", kills);
    EXPECT_EQ(r.lines[1]["text"], two_digits);
    EXPECT_EQ(r.lines[2]["text"], two_digits) << "a first match: every kill is a new best";
    // Two independent counts must agree: the stage's own figure and the Enemy objects found in the
    // scene.
    EXPECT_EQ(r.lines[3]["count"], stage["enemies"]) << "the dead are no longer counted";
    EXPECT_GT(r.lines[4]["count"], 0) << "blood cubes and ragdolls are bodies";
    EXPECT_EQ(r.lines[5]["TarkelVoxel.HighScore"]["value"], kills) << "the best is stored";
}

TEST(ArenaScript, WithoutAKillTheHundredthEnemyEndsTheMatchAndEscapeStartsTheNext) {
    // From the first spawn the gaps shrink by 1 % (with the arena empty) to 0.1 % (nearly full):
    // the hundredth enemy arrives about 141.8 s into the match. Watch it frame by frame.
    std::string watch;
    // Each pass advances one frame and prints two lines, so in the 200 watched lines the even
    // indices hold the stage and the odd ones the enemy count of the same frame. The wait of 140.5
    // s leaves about 1.3 s to the hundredth arrival, which these frames have to span.
    for (int i = 0; i < 100; ++i)
        watch += "frames 1\n" + print("DemoStage") + "count Enemy\n";
    ArenaRun r =
        run_arena("key press return\nwait 140.5\n" + watch + print(kMessage) + print("GameOverUI") +
                  "count Player\n" + print("1P_Sign") + "wait 0.2\n" + print("DemoStage") +
                  "key press escape\n" + print("DemoStage") + "count Player\n" + print(kBar) +
                  print("GameOverUI") + "count Enemy\n" + "wait 1.5\ncount Enemy\n");
    // A print that finds nothing makes the exit status 1 but does not stop the script, so the
    // commands after the missing sign still run.
    EXPECT_EQ(r.status, 1) << "only the sign of the lost match is not found: " << r.err;
    ASSERT_EQ(r.lines.size(), 200u + 11u);

    // Zero also stands for "not found". A match already lost in the first watched frame therefore
    // fails the ASSERT below, as it must, because the frame before the loss is read next.
    size_t lost = 0;
    for (size_t i = 0; i < 200 && lost == 0; i += 2)
        if (stage_of(r.lines[i])["playing"] == false)
            lost = i;
    ASSERT_GT(lost, 0u) << "the match ends within the watched frames";
    // `lost` is an even index of at least 2, so lost - 2 is the stage one frame earlier and lost -
    // 1 that frame's enemy count.
    const json& full = r.lines[lost - 2];
    EXPECT_EQ(stage_of(full)["enemies"], 100) << "the hundredth enemy arrived the frame before";
    EXPECT_EQ(r.lines[lost - 1]["count"], 100);
    // The stage's figure stays at 100 although the Enemy objects are gone in the same frame, so
    // after a loss the two counts differ on purpose.
    EXPECT_EQ(stage_of(r.lines[lost])["enemies"], 100) << "the count stays as it was";
    EXPECT_EQ(stage_of(r.lines[lost])["kills"], 0);
    EXPECT_EQ(r.lines[lost + 1]["count"], 0) << "every enemy removes itself";
    // Starts at the frame after the loss and steps by whole frames; i + 1 is the enemy count of
    // each.
    for (size_t i = lost + 2; i < 200; i += 2)
        EXPECT_EQ(r.lines[i + 1]["count"], 0) << "and no more come";

    // The eleven lines printed after the watched frames, indexed from 0: the first five describe
    // the lost match, the rest the one that Escape starts.
    const json* after = &r.lines[200];
    std::string message = after[0]["text"];
    EXPECT_NE(message.find("You Killed <color=#cc3333ff><size=50>0</size></color>"),
              std::string::npos)
        << message;
    EXPECT_EQ(after[1]["active"], true);
    EXPECT_EQ(after[1]["color"], json({0.3, 0.05, 0.05, 0.6})) << "the panel turns red";
    EXPECT_EQ(after[2]["count"], 0) << "the hero is removed";
    EXPECT_TRUE(after[3].contains("error")) << "and so is the sign: " << after[3].dump();
    // This print comes 0.2 s after the one of the panel, by which time the pitch has dropped. The
    // new match puts it back to exactly 1.
    EXPECT_LT(after[4]["audio"]["pitch"].get<float>(), 1.0f) << "the music slows";

    EXPECT_EQ(stage_of(after[5])["playing"], true) << "Escape starts a new match";
    EXPECT_EQ(stage_of(after[5])["enemies"], 0);
    EXPECT_EQ(after[5]["audio"]["pitch"], 1.0);
    EXPECT_EQ(after[6]["count"], 1);
    // Both the count and the gap are reset: the gap had shrunk over a hundred spawns and reads
    // 2.00 again.
    EXPECT_EQ(after[7]["text"],
              "00/100  Enemy Here  <color=#ddddddff><size=16>2.00 sec/enemy</size></color>")
        << "within two seconds of the last spawn: no enemy yet";
    EXPECT_EQ(after[8]["active"], false);
    EXPECT_EQ(after[9]["count"], 0);
    EXPECT_EQ(after[10]["count"], 1) << "the spawning starts again";
}
