// Scripted headless runs in the playground (build index 9), as a player would drive the character:
// running, opposite keys, jumps, dashes, hammer throws and pushing the loose box.
#include <gtest/gtest.h>

#include <cmath>

#include "support/run_process.h"
#include "support/temp_dir.h"

using nlohmann::json;
using testing_support::run_game_script;
using testing_support::TempDir;

namespace {

// Runs the script after opening the playground and letting the player settle on the ground.
std::vector<json> run_playground(const std::string& script) {
    // Each call has its own folder, so nothing stored by one test reaches another, and the fixed
    // seed repeats the same random choices.
    TempDir dir;
    dir.write("script.vhs", "scene 9\nframes 5\n" + script);
    auto r = run_game_script(dir / "script.vhs", dir / "data", {"--seed", "3"});
    // EXPECT, not ASSERT: a fatal assertion returns without a value, which does not compile in a
    // function that returns one. Callers therefore check the number of lines before they index
    // them.
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    return r.json_lines();
}

float x_of(const json& line) {
    return line["position"][0].get<float>();
}
float y_of(const json& line) {
    return line["position"][1].get<float>();
}
float z_of(const json& line) {
    return line["position"][2].get<float>();
}
// The axis counts as in a position: 0 is x, 1 is y, 2 is z.
float aim(const json& line, int axis) {
    return line["aim_velocity"][axis].get<float>();
}

} // namespace

TEST(PlaygroundScript, PrintShowsTheCharactersMotionGroundingAndAnimation) {
    auto lines = run_playground("print Player\nprint LooseBox\n");
    ASSERT_EQ(lines.size(), 2u);
    const json& p = lines[0];
    EXPECT_EQ(x_of(p), 0.0f);
    EXPECT_NEAR(y_of(p), 0.0f, 0.05f) << "feet on the ground, within the controller's skin";
    EXPECT_EQ(z_of(p), 0.0f);
    EXPECT_EQ(p["grounded"], true);
    ASSERT_EQ(p["aim_velocity"].size(), 3u);
    for (const char* name :
         {"Speed", "RunWalkID", "AttackID", "MovementID", "AttackSpeed1", "AttackSpeed2",
          "AttackRandom", "OnGround", "Attack1", "Attack2", "Dash"})
        EXPECT_TRUE(p["anim"].contains(name)) << name;
    EXPECT_EQ(p["anim"]["AttackID"], 3.0) << "the war hammer is a single weapon";
    EXPECT_EQ(p["anim"]["MovementID"], 2.0);
    EXPECT_EQ(lines[1]["velocity"].size(), 3u);
}

TEST(PlaygroundScript, HoldingForwardRunsAlongTheCamerasHorizontalViewAtRunSpeed) {
    auto lines = run_playground("print \"Main Camera\"\nkey down w\nframes 50\nprint Player\n");
    ASSERT_EQ(lines.size(), 2u);
    // The printed angle is in degrees, while std::sin and std::cos take radians.
    float yaw = lines[0]["euler"][1].get<float>() * 3.14159265f / 180.0f;
    EXPECT_NEAR(lines[0]["euler"][0].get<float>(), 30.0f, 1e-3f) << "tilted down 30 degrees";
    // One second at RunSpeed 5 along (sin yaw, 0, cos yaw).
    const json& p = lines[1];
    EXPECT_NEAR(x_of(p), 5.0f * std::sin(yaw), 0.01f);
    EXPECT_NEAR(z_of(p), 5.0f * std::cos(yaw), 0.01f);
    EXPECT_NEAR(y_of(p), 0.0f, 0.05f);
    // Only x and z go into the speed, so the vertical part cannot disturb it.
    EXPECT_NEAR(std::hypot(aim(p, 0), aim(p, 2)), 5.0f, 1e-4f);
    // Forward here is towards +z, and a turn of 0 faces -z, so the run reads as 180 degrees.
    EXPECT_NEAR(p["euler"][1].get<float>(), 180.0f, 0.1f) << "faces where it runs";
}

TEST(PlaygroundScript, ForwardAndBackInTheSameFrameMoveForwardOnceThenNotAtAll) {
    auto lines = run_playground("key down w\nkey down s\nframes 1\nprint Player\nframes 20\n"
                                "print Player\nkey up w\nframes 10\nprint Player\n");
    ASSERT_EQ(lines.size(), 3u);
    // A frame lasts 0.02 seconds, so 5 units per second give 0.1. The next check allows no further
    // movement in the 20 frames with both keys down.
    EXPECT_NEAR(z_of(lines[0]), 0.1f, 1e-3f) << "one frame at 5 units per second";
    EXPECT_NEAR(z_of(lines[1]), z_of(lines[0]), 1e-4f);
    // Ten frames at full speed would cover 1 unit towards -z; 0.4 leaves room for a slower start.
    EXPECT_LT(z_of(lines[2]), z_of(lines[1]) - 0.4f) << "releasing forward lets back win";
}

TEST(PlaygroundScript, AJumpRisesAndLandsAndAThirdJumpInTheAirIsRefused) {
    // The first jump is over well before the 60 frames are. Losing 1.962 of speed per frame, a
    // jump that starts at 10 is back down after about ten. The three later presses follow each
    // other with no frames command between them, so the second and third come in the air.
    auto lines = run_playground("key press space\nframes 3\nprint Player\nframes 60\n"
                                "print Player\n"
                                "key press space\nprint Player\nkey press space\nprint Player\n"
                                "key press space\nprint Player\n");
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_GT(y_of(lines[0]), 0.3f) << "rising";
    EXPECT_EQ(lines[0]["grounded"], false);
    EXPECT_EQ(lines[1]["grounded"], true) << "landed";
    EXPECT_NEAR(y_of(lines[1]), 0.0f, 0.05f);
    // Each accepted jump sets the upward speed to JumpPower 10, less one frame of gravity.
    EXPECT_NEAR(aim(lines[2], 1), 10.0f - 1.962f, 1e-3f);
    // The second jump sets the speed anew instead of adding to it, so both read 8.038. The refused
    // third leaves one more frame of gravity to act: 6.076.
    EXPECT_NEAR(aim(lines[3], 1), 10.0f - 1.962f, 1e-3f) << "the second, in the air";
    EXPECT_NEAR(aim(lines[4], 1), 10.0f - 2 * 1.962f, 1e-3f) << "the third is refused";
}

TEST(PlaygroundScript, ADashCoversItsDistanceStopsDeadAndCannotRepeatWithinTheGap) {
    // At 50 frames a second the second press comes about 0.4 seconds after the first, inside the
    // gap. The third comes about 0.8 seconds after the second, or 1.2 after the dash itself, and
    // is accepted.
    auto lines = run_playground("key press l\nframes 20\nprint Player\nkey press l\nframes 10\n"
                                "print Player\nwait 0.6\nkey press l\nframes 20\nprint Player\n");
    ASSERT_EQ(lines.size(), 3u);
    // The player faces -z at the start: the dash runs that way.
    EXPECT_NEAR(z_of(lines[0]), -4.0f, 0.45f) << "DashDistance 4";
    EXPECT_NEAR(x_of(lines[0]), 0.0f, 1e-3f);
    EXPECT_EQ(aim(lines[0], 0), 0.0f);
    EXPECT_EQ(aim(lines[0], 2), 0.0f) << "stops dead";
    EXPECT_EQ(lines[0]["anim"]["Dash"], false);
    EXPECT_NEAR(z_of(lines[1]), z_of(lines[0]), 1e-4f) << "within DashGap: refused";
    // Measured from the end of the first dash, as the refused press moved nothing.
    EXPECT_NEAR(z_of(lines[2]), z_of(lines[0]) - 4.0f, 0.45f) << "after the gap it dashes";
}

TEST(PlaygroundScript, EachThrowButtonPressThrowsOneHammerThatFliesForwardAndFalls) {
    // The first press is held for 51 frames before its release. Each later press follows a release
    // and a frame, so it counts as a new one.
    auto lines = run_playground("press Controls/Throw\nframes 1\ncount cekic\nprint Hammer\n"
                                "frames 10\nprint Hammer\nframes 40\ncount cekic\n"
                                "release Controls/Throw\nframes 1\npress Controls/Throw\nframes 1\n"
                                "release Controls/Throw\nframes 1\npress Controls/Throw\nframes 1\n"
                                "release Controls/Throw\nframes 1\ncount cekic\n");
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0]["count"], 1);
    const json& start = lines[1];
    const json& flying = lines[2];
    EXPECT_EQ(start["tag"], "cekic");
    EXPECT_NEAR(z_of(start), -1.0f, 1e-3f) << "at the launch point in front of the player";
    EXPECT_LT(z_of(flying), z_of(start) - 1.5f) << "forward along the player's facing";
    EXPECT_LT(y_of(flying), y_of(start)) << "falling";
    EXPECT_EQ(lines[3]["count"], 1) << "holding the button throws one";
    // The held press and two more make three, so the earlier hammers are still in the scene when
    // they are counted.
    EXPECT_EQ(lines[4]["count"], 3) << "one per press";
}

TEST(PlaygroundScript, TwentyUnitsOfFreeGroundThenTheLooseBoxGivesWayToThePlayer) {
    // The step to the right picks the lane: 0.8 seconds at 5 units per second is x = 4. Four
    // seconds forward then cover 20 units, and the last 1.5 seconds are spent pushing the box.
    auto lines = run_playground("key down d\nwait 0.8\nkey up d\nframes 1\nprint Player\n"
                                "print LooseBox\nkey down w\nwait 4\nprint Player\nwait 1.5\n"
                                "key up w\nprint Player\nprint LooseBox\n");
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_NEAR(x_of(lines[0]), 4.0f, 0.15f);
    float box_z = z_of(lines[1]);
    EXPECT_NEAR(z_of(lines[2]), 20.0f, 0.15f) << "nothing in the way for 20 units";
    EXPECT_NEAR(y_of(lines[2]), 0.0f, 0.05f) << "flat";
    EXPECT_GT(z_of(lines[4]), box_z + 0.5f) << "pushed along";
    // The player is still behind the box, so it was pushed and not passed through.
    EXPECT_LT(z_of(lines[3]), z_of(lines[4]));
}
