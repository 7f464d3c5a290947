// Scripted headless runs of the five levels (build indices 1 to 5), as a player would see them:
// a star collected by walking into it, a chest burst by a thrown hammer, the rank badges, pop-up
// and portal following the score, the current level kept by the store, and the portal's exit
// leading on to the next level.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/run_process.h"
#include "support/temp_dir.h"

using nlohmann::json;
using testing_support::run_game_script;
using testing_support::TempDir;

namespace {

// In the order in which they light up: entry i belongs to rank i + 2, and the prints of the rank
// display follow the same order.
constexpr const char* kBadges[] = {"Canvas/Badges/Badge2", "Canvas/Badges/Badge3",
                                   "Canvas/Badges/Badge4", "Canvas/Badges/Badge5"};

struct LevelRun {
    int status = -1;
    std::vector<json> lines; // the script's printed lines, without the store
    json store;              // the store at exit
    std::string err;
};

LevelRun run_levels(const std::string& script) {
    TempDir dir;
    dir.write("script.vhs", script);
    dir.write("none.toml", ""); // no player's config file gets in; scores go to the embedded server
    auto r =
        run_game_script(dir / "script.vhs", dir / "data",
                        {"--dump-store", "--seed", "3", "--config", (dir / "none.toml").string(),
                         "--developer"}); // some cases use the level's developer panel
    LevelRun out{r.status, r.json_lines(), json(), r.err};
    if (!out.lines.empty()) {
        out.store = out.lines.back();
        out.lines.pop_back();
    }
    return out;
}

std::string print(const std::string& path) {
    return "print " + path + "\n";
}

// Nine lines in a fixed order that the tests index: 0 to 3 the badges, 4 the pop-up, 5 its rank, 6
// its notice, 7 the progress bar, 8 the portal.
std::string print_rank_display() {
    std::string s;
    for (const char* b : kBadges)
        s += print(b);
    return s + print("Canvas/seviyepanel") + print("Canvas/seviyepanel/seviyeYazi") +
           print("Canvas/seviyepanel/seviyeUyari") + print("Canvas/Progress") + print("Portal");
}

// Each entry of the store is an object with its number under "value". A key that was never stored
// makes at() throw, which fails the test.
int stored_int(const json& store, const std::string& key) {
    return store.at(key).at("value").get<int>();
}

// Axis 0 is x, 1 the height and 2 is z, the direction in which the levels run.
float axis(const json& line, int i) {
    return line.at("position")[size_t(i)].get<float>();
}

} // namespace

TEST(LevelsScript, EveryLevelLoadsWithItsPlayerCameraAndHiddenPopUpAndPortal) {
    std::string script;
    // Ten lines for each level. All five load one after another in a single run, so each also has
    // to replace the one before it cleanly.
    for (int n = 1; n <= 5; ++n)
        script += "scene " + std::to_string(n) + "\nframes 2\nprint scene\n" + print("Boy") +
                  print("kameraTakip") + print("Canvas/seviyepanel") + print("Portal") +
                  print("baslangic_kontroller.portal") + "count yildiz\ncount sandik_patlat\n" +
                  print("Chests/SpawnPoints/nokta6") + print("Boy/StarSound");
    LevelRun r = run_levels(script);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 5u * 10u);
    for (int n = 1; n <= 5; ++n) {
        // The start of this level's ten lines: level 3 begins at index 20.
        const json* l = &r.lines[size_t(n - 1) * 10];
        EXPECT_EQ(l[0]["scene"], n);
        EXPECT_FALSE(l[0].contains("missing") || l[0].contains("error")) << l[0].dump();
        EXPECT_EQ(l[1]["tag"], "cibilik") << "level " << n;
        EXPECT_EQ(l[1]["grounded"], true) << "level " << n;
        EXPECT_EQ(l[2]["name"], "Main Camera");
        EXPECT_EQ(l[2]["tag"], "MainCamera");
        // The player faces +z, so a camera behind him has the smaller z.
        EXPECT_LT(axis(l[2], 2), axis(l[1], 2)) << "the camera follows from behind, level " << n;
        EXPECT_EQ(l[3]["active"], false) << "the rank pop-up starts hidden, level " << n;
        EXPECT_EQ(l[4]["active"], false) << "the portal starts hidden, level " << n;
        EXPECT_EQ(l[5]["path"], "baslangic_kontroller.portal");
        // The path printed is just the one asked for, so it does not tell which object the field
        // refers to. The equal positions do.
        EXPECT_EQ(l[5]["position"], l[4]["position"]) << "the controller opens this portal";
        EXPECT_GE(l[6]["count"].get<int>(), 10) << "level " << n;
        EXPECT_EQ(l[7]["count"], 1) << "one chest, level " << n;
        EXPECT_EQ(l[8]["name"], "nokta6");
        EXPECT_EQ(l[9]["audio"]["clip"], "star");
    }
}

TEST(LevelsScript, WalkingForwardInLevelOneCollectsTheStarJustAhead) {
    // The score is stored before the scene loads, so the label has to pick it up from the store
    // and starts at 100.
    LevelRun r = run_levels("store int puan 100\nscene 1\nframes 2\n" + print("Boy") +
                            print("yildiz") + "count yildiz\n" + print("puanSayi") +
                            "key down w\nwait 0.8\nkey up w\nframes 2\ncount yildiz\n" +
                            print("puanSayi") + print("Boy") + print("Boy/StarSound"));
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 8u);
    const json& start = r.lines[0];
    for (int i : {0, 2})
        EXPECT_NEAR(axis(start, i), 0.0f, 1e-4f) << "the player starts at the origin";
    const json& star = r.lines[1];
    EXPECT_EQ(star["tag"], "yildiz");
    EXPECT_NEAR(axis(star, 0), 0.0f, 1e-4f);
    EXPECT_NEAR(axis(star, 1), 0.5f, 1e-4f);
    EXPECT_NEAR(axis(star, 2), 3.0f, 1e-4f) << "the first star is three units ahead";
    EXPECT_EQ(r.lines[3]["text"], "100");

    EXPECT_EQ(r.lines[4]["count"], r.lines[2]["count"].get<int>() - 1) << "the star is gone";
    // A star is worth ten points: 100 + 10. The label and the store must both show it.
    EXPECT_EQ(r.lines[5]["text"], "110");
    EXPECT_EQ(stored_int(r.store, "puan"), 110);
    EXPECT_GT(axis(r.lines[6], 2), 1.5f) << "W walks along +z, toward the star";
    EXPECT_NEAR(axis(r.lines[6], 0), 0.0f, 0.05f);
    EXPECT_EQ(r.lines[7]["audio"]["plays"], 1) << "the star's chime";
}

TEST(LevelsScript, AHammerThrownAtTheChestBurstsItIntoAChestAtASpawnPointAndThreeTreasures) {
    std::string spawn_points, treasures;
    for (int i = 1; i <= 6; ++i)
        spawn_points += print("Chests/SpawnPoints/nokta" + std::to_string(i));
    // Treasures are named after their kind; the kinds drawn vary, so each name is asked for and
    // those not drawn are not found.
    for (int i = 1; i <= 5; ++i)
        treasures += print("hazine" + std::to_string(i));
    // Walking for 0.6 s brings the player closer to the chest before O throws the hammer, and the
    // second of waiting gives it time to hit. The chest is printed before and after, so its move
    // can be seen.
    LevelRun r = run_levels("scene 1\nframes 2\n" + print("sandik_patlat") + "count hazine\n" +
                            "key down w\nwait 0.6\nkey up w\nframes 2\n" + "key press o\nwait 1\n" +
                            "count sandik_patlat\n" + print("sandik_patlat") + "count hazine\n" +
                            print("Chests/ChestSound") + spawn_points + treasures);
    ASSERT_EQ(r.lines.size(), 6u + 6u + 5u) << r.err;
    const json& chest = r.lines[0];
    EXPECT_NEAR(axis(chest, 0), 0.0f, 1e-4f);
    EXPECT_NEAR(axis(chest, 2), 8.0f, 1e-4f) << "the chest stands eight units ahead";
    EXPECT_EQ(r.lines[1]["count"], 0);

    EXPECT_EQ(r.lines[2]["count"], 1) << "the chest is replaced, not doubled";
    const json& moved = r.lines[3];
    bool at_a_spawn_point = false;
    // The new chest may stand at any of the six points, so each is compared on all three axes,
    // with a small tolerance.
    for (size_t i = 6; i < 12; ++i) {
        bool same = true;
        for (int a = 0; a < 3; ++a)
            same = same && std::abs(axis(moved, a) - axis(r.lines[i], a)) < 1e-3f;
        at_a_spawn_point = at_a_spawn_point || same;
    }
    EXPECT_TRUE(at_a_spawn_point) << moved.dump();
    EXPECT_EQ(r.lines[4]["count"], 3) << "three treasures";
    EXPECT_EQ(r.lines[5]["audio"]["clip"], "chest_burst");
    EXPECT_EQ(r.lines[5]["audio"]["plays"], 1);

    // Counts names found, not treasures. Two treasures of the same kind share a name and give one
    // line, so three treasures can yield fewer than three names.
    int found = 0;
    for (size_t i = 12; i < 17; ++i) {
        const json& t = r.lines[i];
        if (t.contains("error"))
            continue;
        ++found;
        EXPECT_EQ(t["tag"], "hazine");
        EXPECT_NEAR(axis(t, 2), 8.0f, 1e-3f) << "in a row beside where the chest stood";
        float x = axis(t, 0);
        // The treasures stand one unit apart, at x = 1, 2 and 3; which kind is at which place is
        // not fixed.
        EXPECT_TRUE(std::abs(x - 1) < 1e-3f || std::abs(x - 2) < 1e-3f || std::abs(x - 3) < 1e-3f)
            << x;
    }
    EXPECT_GE(found, 1);
    // One name not found is enough for status 1, and three treasures cannot cover all five names.
    EXPECT_EQ(r.status, found == 5 ? 0 : 1) << "only the kinds not drawn are not found";
}

TEST(LevelsScript, AScoreAboveTheFirstThresholdLightsOneBadgeAndAnnouncesRankTwo) {
    LevelRun r = run_levels("store int puan 12000\nscene 1\nframes 2\n" + print_rank_display() +
                            "click Canvas/seviyepanel/CloseButton\n" + print("Canvas/seviyepanel"));
    ASSERT_EQ(r.status, 0) << r.err;
    // The nine lines of the rank display, then the pop-up once more after its close button was
    // clicked.
    ASSERT_EQ(r.lines.size(), 10u);
    EXPECT_EQ(r.lines[0]["sprite"], "badge_yellow");
    for (size_t i = 1; i < 4; ++i)
        EXPECT_EQ(r.lines[i]["sprite"], "badge_grey") << kBadges[i];
    EXPECT_EQ(r.lines[4]["active"], true) << "the pop-up shows";
    EXPECT_EQ(r.lines[5]["text"], "2");
    // The bar shows the score as a share of 50000: 12000 / 50000 = 0.24.
    EXPECT_NEAR(r.lines[7]["value"].get<float>(), 0.24f, 1e-5f);
    EXPECT_EQ(r.lines[8]["active"], false) << "the portal waits for the fourth rank";
    EXPECT_EQ(r.lines[9]["active"], false) << "its close button hides the pop-up";
    // A mark of 1 means that the rank is still to be announced, 2 that it has been. Only the first
    // threshold was passed, so only the first mark has changed.
    EXPECT_EQ(stored_int(r.store, "bolum1_seviye1"), 2);
    for (const char* key : {"bolum1_seviye2", "bolum1_seviye3", "bolum1_seviye4"})
        EXPECT_EQ(stored_int(r.store, key), 1) << key;
}

TEST(LevelsScript, PastTheFourthThresholdThePortalOpensOnceAndTheMarksStayAnnounced) {
    LevelRun r = run_levels("store int puan 60000\nscene 1\nframes 2\n" + print_rank_display() +
                            "scene 1\nframes 2\n" + print_rank_display());
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 18u);
    for (size_t visit : {0u, 9u}) {
        const json* l = &r.lines[visit];
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(l[i]["sprite"], "badge_yellow") << kBadges[i] << " on visit " << visit;
        EXPECT_NEAR(l[7]["value"].get<float>(), 1.2f, 1e-5f);
    }
    const json* first = &r.lines[0];
    EXPECT_EQ(first[4]["active"], true);
    EXPECT_EQ(first[5]["text"], "5");
    EXPECT_EQ(first[6]["text"], "PORTAL ACILDI");
    EXPECT_EQ(first[8]["active"], true) << "the portal shows";
    const json* second = &r.lines[9];
    EXPECT_EQ(second[4]["active"], false) << "nothing is announced twice";
    EXPECT_EQ(second[8]["active"], true) << "the opened portal stays open on a later visit";
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(stored_int(r.store, "bolum1_seviye" + std::to_string(k)), 2);
}

TEST(LevelsScript, EachLevelCountsFromItsOwnScoreBaseWithItsOwnMarks) {
    // Level N starts counting at (N - 1) x 50000: 12000 above it is rank two in every level.
    for (int n = 1; n <= 5; ++n) {
        // For level 3 this is 2 x 50000 + 12000 = 112000.
        int score = (n - 1) * 50000 + 12000;
        // Each level gets a run and a store of its own, so marks set by one level cannot affect
        // the next.
        LevelRun r = run_levels("store int puan " + std::to_string(score) + "\nscene " +
                                std::to_string(n) + "\nframes 2\n" + print_rank_display());
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_EQ(r.lines.size(), 9u);
        EXPECT_EQ(r.lines[0]["sprite"], "badge_yellow") << "level " << n;
        EXPECT_EQ(r.lines[1]["sprite"], "badge_grey") << "level " << n;
        EXPECT_EQ(r.lines[5]["text"], "2") << "level " << n;
        // The same share as in level one, because the bar counts from the level's own base and not
        // from zero.
        EXPECT_NEAR(r.lines[7]["value"].get<float>(), 0.24f, 1e-5f) << "level " << n;
        std::string prefix = "bolum" + std::to_string(n);
        EXPECT_EQ(stored_int(r.store, prefix + "_seviye1"), 2) << prefix;
        EXPECT_EQ(stored_int(r.store, prefix + "_seviye2"), 1) << prefix;
        EXPECT_EQ(stored_int(r.store, "mevcut_bolum"), n);
    }
}

TEST(LevelsScript, LevelThreeRaisesTheCurrentLevelAndLevelTwoAfterwardsLeavesIt) {
    LevelRun r = run_levels("store int mevcut_bolum 1\nscene 3\nframes 2\nscene 2\nframes 2\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // The stored level only ever goes up here: level 3 lifts it from 1 to 3, and loading level 2
    // after that does not bring it down.
    EXPECT_EQ(stored_int(r.store, "mevcut_bolum"), 3);
    EXPECT_EQ(stored_int(r.store, "bolum2_seviye1"), 1) << "level two's marks are armed too";
}

TEST(LevelsScript, TheDeveloperInputsStoreATypedScoreWithoutChangingTheLabel) {
    LevelRun r =
        run_levels("store int puan 40\nscene 2\nframes 2\n"
                   "type Canvas/Developer/testt 250\nclick Canvas/Developer/TestButton\n" +
                   print("puanSayi") +
                   "type Canvas/Developer/puanart 777\nclick Canvas/Developer/AddButton\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // The only print comes after the first button, when 250 is already stored, so the 40 below
    // shows that the label was not refreshed.
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_EQ(r.lines[0]["text"], "40");
    // The second button stores 777 as typed; it is not added to the 250 or the 40 before it.
    EXPECT_EQ(stored_int(r.store, "puan"), 777) << "the second input stored last";
}

TEST(LevelsScript, WalkingIntoTheOpenPortalOfLevelOneLoadsLevelTwo) {
    // Around the chest on the right, back onto the path, then straight north over the terrace to
    // the portal at z = 54, which the score has opened.
    LevelRun r = run_levels("store int puan 60000\nscene 1\nframes 2\n" + print("Portal") +
                            "key down d\nwait 0.3\nkey up d\nkey down w\nwait 1.6\nkey up w\n"
                            "key down a\nwait 0.3\nkey up a\nkey down w\nwait 8\nprint scene\n"
                            "wait 6\nkey up w\nprint scene\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // The portal at the start, the scene during the long walk north, and the scene after it. The
    // middle one shows that level two is loaded by arriving, not simply by the score.
    ASSERT_EQ(r.lines.size(), 3u);
    EXPECT_EQ(r.lines[0]["active"], true);
    EXPECT_EQ(r.lines[1]["scene"], 1) << "still on the way";
    EXPECT_EQ(r.lines[2]["scene"], 2);
    // Loading level two through the portal raises the stored level just as opening it directly
    // does.
    EXPECT_EQ(stored_int(r.store, "mevcut_bolum"), 2);
}

TEST(LevelsScript, InTheChestRoomTakingTheFiveChestsRaisesTheDoorWhichLeadsToLevelOne) {
    // The chests stand on the carpet between the player and the west wall, where the door
    // rises; walking west (A) takes them one by one and then reaches the door.
    LevelRun r = run_levels("scene 10\nframes 2\nprint scene\ncount tag sandik\n" +
                            print("sandikyazi") + print("kapi") + "key down a\nwait 1.2\n" +
                            print("sandikyazi") + "wait 3.3\n" + print("sandikyazi") +
                            "count tag sandik\n" + print("kapi") + "wait 2.5\nprint scene\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // The A key goes down once and is never released, so all the later readings are taken along
    // one uninterrupted walk.
    ASSERT_EQ(r.lines.size(), 9u);
    EXPECT_EQ(r.lines[0]["scene"], 10);
    EXPECT_FALSE(r.lines[0].contains("missing"));
    EXPECT_EQ(r.lines[1]["count"], 5);
    EXPECT_EQ(r.lines[2]["text"], "5");
    EXPECT_LT(axis(r.lines[3], 1), -1.0f) << "the door waits under the floor";
    // Read 1.2 s into the walk. The next reading, 3.3 s later, finds the counter at 0 and no chest
    // left.
    EXPECT_EQ(r.lines[4]["text"], "4") << "the first chest is taken";
    EXPECT_EQ(r.lines[5]["text"], "0");
    EXPECT_EQ(r.lines[6]["count"], 0);
    // Where the door stands once it is open. Its height of 1.98 compares with less than -1 before
    // the first chest was taken.
    const float open_door[] = {-18.46f, 1.98f, -1.7f};
    for (int a = 0; a < 3; ++a)
        EXPECT_NEAR(axis(r.lines[7], a), open_door[a], 1e-4f) << "the door has risen";
    EXPECT_EQ(r.lines[8]["scene"], 1) << "the door leads to level 1";
}

TEST(LevelsScript, ClimbingTheSummitToTheOpenPortalOfLevelFiveLeadsBackToTheMenu) {
    // Up the three terraces by their stairs, at x 6, -8 and 8 in turn, then west to the portal
    // at (0, 3, 51).
    LevelRun r = run_levels("store int puan 260000\nscene 5\nframes 2\n" + print("Portal") +
                            "key down d\nwait 1.2\nkey up d\nkey down w\nwait 5\nkey up w\n"
                            "key down a\nwait 2.8\nkey up a\nkey down w\nwait 2.8\nkey up w\n"
                            "key down d\nwait 3.2\nkey up d\nkey down w\nwait 1.5\nkey up w\n"
                            "key down a\nwait 1.8\nkey up a\n" +
                            print("Boy") + "key down w\nwait 2\nkey up w\nprint scene\n");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 3u);
    // 260000 - 200000 = 60000, the same distance above the base that opens the portal in level
    // one.
    EXPECT_EQ(r.lines[0]["active"], true) << "level 5 counts from 200000: 60000 above it";
    // A check on the route: if one of the timed legs misses its stairs, the height is wrong here,
    // before the final walk to the portal is judged.
    EXPECT_NEAR(axis(r.lines[1], 1), 3.0f, 0.05f) << "on the top terrace";
    EXPECT_EQ(r.lines[2]["scene"], 0);
    // Returning to the menu does not touch the stored level; it stays at 5.
    EXPECT_EQ(stored_int(r.store, "mevcut_bolum"), 5);
}

TEST(LevelsScript, TheExitButtonLeadsBackToTheMenu) {
    LevelRun r = run_levels("scene 4\nframes 2\nclick Canvas/ExitButton\nprint scene\n");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 1u);
    // The scene is printed directly after the click, with no frames in between, so the change must
    // be complete by the next command.
    EXPECT_EQ(r.lines[0]["scene"], 0);
    EXPECT_EQ(stored_int(r.store, "mevcut_bolum"), 4);
}

TEST(LevelsScript, WalkingIntoTheChestsTreasuresCollectsThem) {
    // Star, burst, then a step right and on north through the row of treasures at z = 8.
    LevelRun r = run_levels("scene 1\nframes 2\nkey down w\nwait 0.6\nkey up w\nframes 2\n"
                            "key press o\nwait 1\n" +
                            print("puanSayi") +
                            "count hazine\nkey down d\nwait 0.3\nkey up d\nkey down w\n"
                            "wait 1.2\nkey up w\nframes 2\n" +
                            print("puanSayi") + "count hazine\n");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 4u);
    // No score was stored beforehand, so the run starts at 0 and these ten points come from the
    // star picked up on the way to the chest.
    EXPECT_EQ(r.lines[0]["text"], "10") << "the star";
    EXPECT_EQ(r.lines[1]["count"], 3);
    int before = std::stoi(r.lines[0]["text"].get<std::string>());
    int after = std::stoi(r.lines[2]["text"].get<std::string>());
    // How many treasures the walk touches is not fixed, so the number is worked out from those
    // still lying there, and the bounds below scale with it: two taken allow 20 to 100 points.
    int taken = 3 - r.lines[3]["count"].get<int>();
    EXPECT_GE(taken, 1);
    // Each treasure is worth 10 to 50, in tens.
    EXPECT_GE(after - before, 10 * taken);
    EXPECT_LE(after - before, 50 * taken);
    EXPECT_EQ((after - before) % 10, 0);
    // The label was read for the comparison above; the store has to end on the same figure.
    EXPECT_EQ(stored_int(r.store, "puan"), after);
}

TEST(LevelsScript, LevelTwosStreamStopsThePlayerAndItsBridgeLeadsOver) {
    // From the start, east along the shore (clear of the palms) and then north into the stream
    // (z 8.5 to 11.5): the water holds the player on its bank, a jump included. Straight north from
    // the start the plank bridge at x 0 leads over.
    LevelRun r = run_levels("scene 2\nframes 2\nkey down d\nwait 2\nkey up d\nkey down w\n"
                            "wait 1.5\nkey press space\nwait 1.5\nkey up w\n" +
                            print("Boy") + "scene 2\nframes 2\nkey down w\nwait 3\nkey up w\n" +
                            print("Boy"));
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_GT(axis(r.lines[0], 0), 8.0f) << "east of the bridge";
    EXPECT_GT(axis(r.lines[0], 2), 6.5f) << "walked up to the water";
    EXPECT_LT(axis(r.lines[0], 2), 8.5f) << "held on the south bank";
    EXPECT_NEAR(axis(r.lines[1], 0), 0.0f, 0.3f);
    EXPECT_GT(axis(r.lines[1], 2), 12.0f) << "over the bridge";
}
