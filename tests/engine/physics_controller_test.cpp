// The character controller: standing, falling, sliding, walls and slopes it must not climb,
// steps, and the hit hook.
#include <nlohmann/json.hpp>

#include "engine/math/rotation.h"
#include "physics_fixture.h"

using namespace physics_testing;

namespace {

// Moves like a character's motor: horizontal velocity as given, gravity while airborne.
struct Walker {
    // Not owned; the controller must outlive the walker.
    CharacterController* cc;
    // Vertical speed, negative downwards. It builds up while airborne and is not reset on landing,
    // so a walker that has fallen keeps pressing onto the ground in later moves.
    float fall = 0.0f;
    // Moves first, then asks is_grounded about that move, and only then runs the engine's frame,
    // so a change of fall acts from the next call on. Only x and z of the velocity are used.
    // Gravity is ten times the usual, which keeps landings short: at 0.02 s a frame, a drop of 0.5
    // takes about six moves.
    void frame(Engine& e, const Vec3& velocity) {
        float dt = e.delta_time();
        cc->move(Vec3(velocity.x, fall, velocity.z) * dt);
        if (!cc->is_grounded())
            fall += -9.81f * 10.0f * dt;
        e.frame();
    }
    void walk(Engine& e, const Vec3& velocity, int frames) {
        for (int i = 0; i < frames; ++i)
            frame(e, velocity);
    }
    // The object's position is at the character's feet, not its middle, so it compares directly
    // with floor heights.
    Vec3 feet() const { return cc->transform().position(); }
};

} // namespace

class Controller : public PhysicsTest {
protected:
    Controller() { ground(0.0f); }
    // The default start is 0.5 above the ground, so a test that needs a standing character lets it
    // fall for some frames first.
    Walker walker(const Vec3& feet = Vec3(0.0f, 0.5f, 0.0f)) {
        return Walker{character("player", feet)};
    }
    // A board 20 long turned about z by `degrees`, its top face rising toward +x from (2, 0, 0).
    Object* slope(float degrees) {
        float a = glm::radians(degrees);
        Vec3 along(std::cos(a), std::sin(a), 0.0f);
        Vec3 up(-std::sin(a), std::cos(a), 0.0f);
        // From the foot of the top face, half the length (10) up the slope, then half the
        // thickness (0.5) down into the board. At 25 degrees that is about (11.27, 3.77, 0).
        Vec3 center = Vec3(2.0f, 0.0f, 0.0f) + along * 10.0f - up * 0.5f;
        Object* o = static_box("slope", center, Vec3(20.0f, 1.0f, 10.0f));
        o->transform().set_rotation(euler(0.0f, 0.0f, degrees));
        return o;
    }
};

TEST_F(Controller, StandsOnTheGroundGroundedASkinAbove) {
    Walker w = walker();
    w.walk(e, Vec3(0.0f), 30);
    EXPECT_TRUE(w.cc->is_grounded());
    // The character comes to rest with a gap of skin_width under its feet, not at exactly 0.
    EXPECT_NEAR(w.feet().y, w.cc->skin_width, 0.005f);
    EXPECT_NEAR(w.feet().x, 0.0f, 1e-5f);
    nlohmann::json j = nlohmann::json::object();
    w.cc->inspect(j);
    EXPECT_EQ(j["grounded"], true);
    EXPECT_TRUE(j["controller_velocity"].is_array());
}

TEST_F(Controller, VelocityIsTheMotionMadeOverTheFrameStep) {
    Walker w = walker();
    w.walk(e, Vec3(0.0f), 30);
    Vec3 before = w.feet();
    // No engine frame follows, so the returned motion, the velocity and the position must all be
    // current when move returns. The motion is what was made, not what was asked for: the 0.05
    // downwards is lost to the ground.
    Vec3 made = w.cc->move(Vec3(0.1f, -0.05f, 0.0f));
    EXPECT_NEAR(made.x, 0.1f, 1e-4f);
    EXPECT_NEAR(made.y, 0.0f, 1e-3f); // the ground holds it
    EXPECT_NEAR(w.cc->velocity().x, 0.1f / e.delta_time(), 1e-2f);
    EXPECT_EQ(w.feet(), before + made);
}

TEST_F(Controller, FallsWhenWalkingOffALedge) {
    static_box("platform", Vec3(0.0f, 1.5f, 0.0f), Vec3(4.0f, 1.0f, 4.0f)); // top at 2
    Walker w = walker(Vec3(0.0f, 2.2f, 0.0f));
    w.walk(e, Vec3(0.0f), 20);
    ASSERT_TRUE(w.cc->is_grounded());
    EXPECT_NEAR(w.feet().y, 2.0f + w.cc->skin_width, 0.005f);
    bool left_ground = false;
    // left_ground gathers over the whole walk, because the character is grounded again by the end
    // and the last state alone would not show the fall. The platform ends at x = 2, and 60 frames
    // at 3 units a second reach about 3.6.
    for (int i = 0; i < 60; ++i) {
        w.frame(e, Vec3(3.0f, 0.0f, 0.0f));
        left_ground = left_ground || !w.cc->is_grounded();
    }
    EXPECT_TRUE(left_ground);
    EXPECT_GT(w.feet().x, 3.0f);
    EXPECT_NEAR(w.feet().y, w.cc->skin_width, 0.005f); // landed below
    EXPECT_TRUE(w.cc->is_grounded());
}

TEST_F(Controller, SlidesAlongAWallMetAtAnAngle) {
    static_box("wall", Vec3(2.0f, 1.5f, 0.0f), Vec3(1.0f, 3.0f, 40.0f)); // its face at x = 1.5
    Walker w = walker();
    w.walk(e, Vec3(0.0f), 10);
    w.walk(e, Vec3(3.0f, 0.0f, 3.0f), 60);
    // The character's side may reach the wall's face but not pass it, so its centre has to end
    // just short of 1.5 - radius.
    EXPECT_LE(w.feet().x, 1.5f - w.cc->radius + 1e-3f);
    EXPECT_GT(w.feet().x, 1.5f - w.cc->radius - 0.05f);
    // It kept going along the wall at the speed along it, not stopped dead.
    EXPECT_GT(w.feet().z, 0.9f * 3.0f * 60 * e.delta_time());
    EXPECT_NEAR(w.feet().y, w.cc->skin_width, 0.005f);
}

TEST_F(Controller, DoesNotClimbAWall) {
    static_box("wall", Vec3(2.0f, 1.5f, 0.0f), Vec3(1.0f, 3.0f, 4.0f));
    Walker w = walker();
    // Unhindered, 80 frames at 3 units a second would cover about 4.8, so the walker pushes
    // against the wall for most of the walk. The height check would catch it being lifted by that
    // pushing.
    w.walk(e, Vec3(3.0f, 0.0f, 0.0f), 80);
    EXPECT_LE(w.feet().x, 1.0f);
    EXPECT_NEAR(w.feet().y, w.cc->skin_width, 0.005f);
    EXPECT_TRUE(w.cc->is_grounded());
}

struct SlopeCase {
    const char* name;
    float degrees;
    bool climbs;
};

class Slopes : public Controller, public ::testing::WithParamInterface<SlopeCase> {};

TEST_P(Slopes, ClimbsOnlyWhatIsWithinTheSlopeLimit) {
    const SlopeCase& c = GetParam();
    slope(c.degrees);
    Walker w = walker();
    w.walk(e, Vec3(4.0f, 0.0f, 0.0f), 100);
    // The board's foot is at x = 2. A climber must be well up it, while a refused walker stays
    // near the foot and may rise by less than 0.3. The cases place the limit between 40 and 55
    // degrees.
    if (c.climbs) {
        EXPECT_GT(w.feet().y, 2.0f);
        EXPECT_GT(w.feet().x, 5.0f);
    } else {
        EXPECT_LT(w.feet().y, 0.3f);
        EXPECT_LT(w.feet().x, 2.5f);
    }
}

INSTANTIATE_TEST_SUITE_P(Physics, Slopes,
                         ::testing::Values(SlopeCase{"gentle", 25.0f, true},
                                           SlopeCase{"near_limit", 40.0f, true},
                                           SlopeCase{"steep", 55.0f, false},
                                           SlopeCase{"very_steep", 70.0f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct StepCase {
    const char* name;
    float height;
    bool steps;
};

class Steps : public Controller, public ::testing::WithParamInterface<StepCase> {};

TEST_P(Steps, StepsUpLedgesNoHigherThanTheStepOffset) {
    const StepCase& c = GetParam();
    // Centred at half its height so that it stands on the ground, with its near face at x = 2 and
    // its far one at 4.
    static_box("step", Vec3(3.0f, c.height * 0.5f, 0.0f), Vec3(2.0f, c.height, 4.0f));
    Walker w = walker();
    w.walk(e, Vec3(0.0f), 5);
    // 80 frames at 2 units a second cover about 3.2, so a walker that got up is still on the step
    // when its height is checked.
    w.walk(e, Vec3(2.0f, 0.0f, 0.0f), 80);
    if (c.steps) {
        EXPECT_GT(w.feet().x, 2.5f);
        EXPECT_NEAR(w.feet().y, c.height + w.cc->skin_width, 0.01f);
    } else {
        EXPECT_LT(w.feet().x, 1.6f);
        EXPECT_NEAR(w.feet().y, w.cc->skin_width, 0.01f);
    }
}

INSTANTIATE_TEST_SUITE_P(Physics, Steps,
                         ::testing::Values(StepCase{"low", 0.2f, true},
                                           StepCase{"at_offset", 0.28f, true},
                                           StepCase{"too_high", 0.4f, false},
                                           StepCase{"wall", 1.0f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Controller, HitHookHearsOfEachColliderTouchedWithTheMoveDirection) {
    static_box("wall", Vec3(2.0f, 1.5f, 0.0f), Vec3(1.0f, 3.0f, 4.0f));
    Walker w = walker();
    ContactLog* log = log_on(w.cc->object());
    ContactLog* walllog = log_on(*scene().find("wall"));
    w.walk(e, Vec3(0.0f), 10);
    log->hits.clear();
    log->lines.clear();
    w.walk(e, Vec3(3.0f, 0.0f, 0.0f), 30); // presses against the wall by the end
    // Cleared again, so that the log holds the hits of the single move below and none from the
    // walk up to the wall.
    log->hits.clear();
    log->lines.clear();
    w.cc->move(Vec3(0.1f, -0.05f, 0.0f));
    // The order matters: the sideways part of the move is made before the downward part, and each
    // reports its own direction, +x for the wall and -y for the ground.
    EXPECT_EQ(log->lines, (std::vector<std::string>{"hit wall", "hit ground"}));
    ASSERT_EQ(log->hits.size(), 2u);
    EXPECT_NEAR(log->hits[0].move_direction.x, 1.0f, 1e-4f);
    // The normal points from the collider towards the character, against the move.
    EXPECT_NEAR(log->hits[0].normal.x, -1.0f, 1e-3f);
    EXPECT_EQ(log->hits[0].collider, scene().find("wall")->get_component<BoxCollider>());
    EXPECT_NEAR(log->hits[1].move_direction.y, -1.0f, 1e-4f);
    EXPECT_GT(log->hits[1].normal.y, 0.99f);
    EXPECT_TRUE(walllog->hits.empty()); // only the controller's own object hears of hits
}

TEST_F(Controller, NeitherPushesNorIsPushedByLooseBodies) {
    Walker w = walker();
    Object* falling = body_box("falling", Vec3(0.0f, 4.0f, 0.0f), Vec3(0.5f));
    w.walk(e, Vec3(0.0f), 60);
    // The small box landed on the character's head and stays there; the character stands.
    EXPECT_GT(falling->transform().position().y, 2.0f);
    EXPECT_NEAR(w.feet().x, 0.0f, 1e-5f);
    EXPECT_NEAR(w.feet().y, w.cc->skin_width, 0.005f);
    Object* box = body_box("box", Vec3(2.0f, 0.5f, 0.0f), Vec3(1.0f));
    w.walk(e, Vec3(2.0f, 0.0f, 0.0f), 60);
    // The walk would carry the character about 2.4, past the box's face at 1.5. It has to stop
    // there, with the loose box left where it was, as if at a wall.
    EXPECT_NEAR(box->transform().position().x, 2.0f, 0.01f);
    EXPECT_NEAR(w.feet().x, 1.5f - w.cc->radius, 0.05f);
}

TEST_F(Controller, IgnoresTriggers) {
    // The last argument makes the box a trigger. It fills x from 1.5 to 2.5 across the path, so
    // getting beyond 3 means walking through it.
    static_box("zone", Vec3(2.0f, 1.0f, 0.0f), Vec3(1.0f, 2.0f, 4.0f), true);
    Walker w = walker();
    w.walk(e, Vec3(3.0f, 0.0f, 0.0f), 60);
    EXPECT_GT(w.feet().x, 3.0f);
}

TEST_F(Controller, GetsOutOfAShapeItWasPutInto) {
    static_box("crate", Vec3(0.6f, 0.5f, 0.0f), Vec3(1.0f));
    Walker w = walker(Vec3(0.0f, 0.0f, 0.0f)); // overlapping the crate by 0.4
    w.walk(e, Vec3(0.0f), 10);
    EXPECT_LE(w.feet().x, 0.1f + 1e-3f);
    // The crate lies beside the walker from z = -0.5 to 0.5. Twenty frames at 2 units a second
    // come to about 0.8, so a bound of 0.7 leaves little room for sticking to it.
    w.walk(e, Vec3(0.0f, 0.0f, 2.0f), 20); // and walks on freely
    EXPECT_GT(w.feet().z, 0.7f);
}
