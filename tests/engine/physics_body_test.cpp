// Rigid bodies with the simulation running: resting, forces, explosions, gravity, teleports,
// removal.
#include <nlohmann/json.hpp>

#include "physics_fixture.h"

using namespace physics_testing;

namespace {

// Turns gravity off, so that whatever velocity the body shows later comes from the force under
// test and not from falling. The object must already have a Rigidbody, as one from body_box does;
// the pointer returned still belongs to the object.
Rigidbody* floating_body(PhysicsTest& t, Object* o) {
    auto* b = o->get_component<Rigidbody>();
    b->use_gravity = false;
    (void)t;
    return b;
}

} // namespace

// The box falls 2.5 units, which takes about 0.7 s, and has the rest of the 200 frames to settle.
// Its centre ends half its height above the ground, at 0.5; the x and velocity checks rule out
// sliding and jitter.
TEST_F(PhysicsTest, BoxFallsAndRestsOnTheGround) {
    ground(0.0f);
    Object* box = body_box("box", Vec3(0.0f, 3.0f, 0.0f), Vec3(1.0f));
    frames(200);
    EXPECT_NEAR(box->transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(box->transform().position().x, 0.0f, 1e-3f);
    EXPECT_LT(glm::length(box->get_component<Rigidbody>()->velocity()), 0.05f);
}

TEST_F(PhysicsTest, ScaleAppliesToColliderSizes) {
    ground(0.0f);
    Object* box = body_box("big", Vec3(0.0f, 4.0f, 0.0f), Vec3(1.0f));
    // Scaled only after the box was made, so the change has to reach its collider: a unit box at
    // scale 2 rests with its centre at 1.0, not 0.5.
    box->transform().set_local_scale(Vec3(2.0f));
    Object* ball = make("ball", Vec3(5.0f, 4.0f, 0.0f));
    ball->transform().set_local_scale(Vec3(1.0f, 3.0f, 1.0f));
    ball->add_component<SphereCollider>()->radius = 0.5f; // the largest axis scales a sphere
    ball->add_component<Rigidbody>()->freeze_rotation = true;
    frames(200);
    EXPECT_NEAR(box->transform().position().y, 1.0f, 0.02f);
    // 0.5 times the largest scale, 3, gives a radius of 1.5; taking the x or z scale would leave
    // the centre at 0.5.
    EXPECT_NEAR(ball->transform().position().y, 1.5f, 0.02f);
}

struct ForceCase {
    const char* name;
    ForceMode mode;
    float mass;
    // An impulse changes the velocity at once by force / mass: 10 / 2 = 5. For ForceMode::Force
    // this is 0, since nothing happens until a step runs.
    float immediately; // dv in x before any step
    // A force acts over one step of 0.02 s, by force * 0.02 / mass: 10 * 0.02 / 2 = 0.1, and 0.4
    // for a mass of 0.5. For an impulse it equals the value before the step, which adds nothing
    // more.
    float after_step;  // dv in x after one step
};

class ForceModes : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModes, ChangeVelocityAsTheModeSays) {
    const ForceCase& c = GetParam();
    Rigidbody* b = floating_body(*this, body_box("b", Vec3(0.0f), Vec3(1.0f), c.mass));
    b->add_force(Vec3(10.0f, 0.0f, 0.0f), c.mode);
    EXPECT_NEAR(b->velocity().x, c.immediately, 1e-5f);
    steps(1);
    EXPECT_NEAR(b->velocity().x, c.after_step, 1e-5f);
    steps(1); // a force acts at one step only
    EXPECT_NEAR(b->velocity().x, c.after_step, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Physics, ForceModes,
                         ::testing::Values(ForceCase{"impulse", ForceMode::Impulse, 2.0f, 5.0f,
                                                     5.0f},
                                           ForceCase{"force", ForceMode::Force, 2.0f, 0.0f, 0.1f},
                                           ForceCase{"light", ForceMode::Force, 0.5f, 0.0f, 0.4f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, AForceAddedBeforeTheBodyIsBuiltStillActs) {
    Object* o = make("hammer", Vec3(0.0f));
    o->add_component<BoxCollider>();
    auto* b = o->add_component<Rigidbody>();
    b->use_gravity = false;
    b->mass = 4.0f; // set after add_component, as game code does
    // No step has run yet, so the force has to be kept until the body exists and then be divided
    // by the mass of 4: 1200 * 0.02 / 4 = 6.
    b->add_force(Vec3(0.0f, 0.0f, 1200.0f));
    steps(1);
    EXPECT_NEAR(b->velocity().z, 1200.0f * 0.02f / 4.0f, 1e-3f);
}

struct ExplosionCase {
    const char* name;
    Vec3 center;
    float radius;
    Vec3 dv; // for force 100, impulse mode, mass 2, a unit box at (3, 0, 0)
};

class Explosions : public PhysicsTest, public ::testing::WithParamInterface<ExplosionCase> {};

// The push is force * (1 - distance / radius), with the distance taken to the closest point of the
// box; a radius of 0 means no falloff. Divided by the mass of 2, half_strength gives 100 * (1 -
// 2.5 / 5) / 2 = 25. At the radius or beyond it there is no push. Impulse mode lets the velocity
// be read without a step.
TEST_P(Explosions, PushFromTheCentreWithFalloff) {
    const ExplosionCase& c = GetParam();
    Rigidbody* b = floating_body(*this, body_box("b", Vec3(3.0f, 0.0f, 0.0f), Vec3(1.0f), 2.0f));
    b->add_explosion_force(100.0f, c.center, c.radius, ForceMode::Impulse);
    Vec3 v = b->velocity();
    EXPECT_NEAR(v.x, c.dv.x, 1e-4f);
    EXPECT_NEAR(v.y, c.dv.y, 1e-4f);
    EXPECT_NEAR(v.z, c.dv.z, 1e-4f);
}

// The closest point of the box to the origin is (2.5, 0, 0), at distance 2.5.
INSTANTIATE_TEST_SUITE_P(
    Physics, Explosions,
    ::testing::Values(
        ExplosionCase{"half_strength", Vec3(0.0f), 5.0f, Vec3(25.0f, 0.0f, 0.0f)},
        ExplosionCase{"beyond_radius", Vec3(0.0f), 2.0f, Vec3(0.0f)},
        ExplosionCase{"at_radius", Vec3(0.0f), 2.5f, Vec3(0.0f)},
        ExplosionCase{"radius_zero_full", Vec3(0.0f), 0.0f, Vec3(50.0f, 0.0f, 0.0f)},
        ExplosionCase{"far_radius_zero", Vec3(-100.0f, 0.0f, 0.0f), 0.0f, Vec3(50.0f, 0.0f, 0.0f)},
        // Inside: along centre → centre of mass (0.2 away), 100 * (1 - 0.2 / 5).
        ExplosionCase{"inside", Vec3(3.2f, 0.0f, 0.0f), 5.0f, Vec3(-48.0f, 0.0f, 0.0f)},
        // Above the box: pushed down from its top face, 2 away.
        ExplosionCase{"above", Vec3(3.0f, 2.5f, 0.0f), 4.0f, Vec3(0.0f, -25.0f, 0.0f)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, ExplosionOffTheCentreSpinsTheBody) {
    Rigidbody* b = floating_body(*this, body_box("b", Vec3(3.0f, 0.0f, 0.0f), Vec3(1.0f)));
    b->add_explosion_force(100.0f, Vec3(0.0f, 0.4f, 0.0f), 0.0f, ForceMode::Impulse);
    // Pushed at (2.5, 0.4, 0) along +x: it turns about -z.
    EXPECT_GT(b->velocity().x, 0.0f);
    // The push meets the box 0.4 above its centre of mass, so the torque about z is -0.4 * 100 =
    // -40, hence the negative spin.
    EXPECT_LT(b->angular_velocity().z, -1.0f);
}

TEST_F(PhysicsTest, ExplosionInForceModeActsAtTheNextStep) {
    Rigidbody* b = floating_body(*this, body_box("b", Vec3(3.0f, 0.0f, 0.0f), Vec3(1.0f), 2.0f));
    // No mode is given, and the default waits for the step as ForceMode::Force does. Half strength
    // at distance 2.5 leaves a force of 50, and one step turns it into 50 * 0.02 / 2 = 0.5.
    b->add_explosion_force(100.0f, Vec3(0.0f), 5.0f);
    EXPECT_EQ(b->velocity().x, 0.0f);
    steps(1);
    EXPECT_NEAR(b->velocity().x, 50.0f * 0.02f / 2.0f, 1e-4f);
}

TEST_F(PhysicsTest, GravitySettingActsOnBodiesThatUseIt) {
    EXPECT_EQ(world().gravity(), Vec3(0.0f, -9.81f, 0.0f));
    Object* falling = body_box("falling", Vec3(0.0f, 100.0f, 0.0f), Vec3(1.0f));
    Object* floating = body_box("floating", Vec3(5.0f, 100.0f, 0.0f), Vec3(1.0f));
    floating->get_component<Rigidbody>()->use_gravity = false;
    // Set after both boxes were made, so it has to act on existing objects too. Fifty frames of
    // 0.02 s make one second, so the falling box reaches -2.
    world().set_gravity(Vec3(0.0f, -2.0f, 0.0f));
    frames(50);
    EXPECT_NEAR(falling->get_component<Rigidbody>()->velocity().y, -2.0f, 1e-3f);
    // Compared exactly: a body that does not use gravity must not drift at all.
    EXPECT_EQ(floating->transform().position().y, 100.0f);
}

TEST_F(PhysicsTest, SettingAPositionTeleportsADynamicBodyAndMovesAStaticCollider) {
    ground(0.0f);
    Object* box = body_box("box", Vec3(0.0f, 0.5f, 0.0f), Vec3(1.0f));
    Object* shelf = static_box("shelf", Vec3(20.0f, -10.0f, 0.0f), Vec3(4.0f, 1.0f, 4.0f));
    // Some frames first, so that the moves below act on objects that are already being simulated,
    // not on their starting positions.
    frames(10);
    shelf->transform().set_position(Vec3(20.0f, 3.5f, 0.0f)); // its top at 4
    box->transform().set_position(Vec3(20.0f, 8.0f, 0.0f));
    frames(150);
    EXPECT_NEAR(box->transform().position().x, 20.0f, 1e-3f);
    // The shelf's top at 4 plus half the box, 0.5. Had the shelf's collider stayed at its old
    // height, the box would have dropped past this point.
    EXPECT_NEAR(box->transform().position().y, 4.5f, 0.02f);
}

TEST_F(PhysicsTest, KinematicBodyFollowsItsTransformAndPushesLooseBodies) {
    ground(0.0f);
    Object* pusher = body_box("pusher", Vec3(-3.0f, 1.0f, 0.0f), Vec3(1.0f, 2.0f, 2.0f));
    pusher->get_component<Rigidbody>()->is_kinematic = true;
    Object* box = body_box("box", Vec3(0.0f, 0.5f, 0.0f), Vec3(1.0f));
    for (int i = 0; i < 100; ++i) {
        // Moved in small steps through its transform, with a frame after each: 100 * 0.05 takes it
        // from -3 to 2, through the place where the box started.
        pusher->transform().translate(Vec3(0.05f, 0.0f, 0.0f));
        e.frame();
    }
    // Gravity does not act on a kinematic body, so it keeps the height it was given.
    EXPECT_NEAR(pusher->transform().position().y, 1.0f, 1e-5f);
    EXPECT_NEAR(pusher->transform().position().x, 2.0f, 1e-4f);
    // The pusher's front face ends at 2.5 and the box reaches 0.5 to each side, so its centre
    // should be near 3; 2.4 leaves room for some overlap.
    EXPECT_GT(box->transform().position().x, 2.4f);
}

TEST_F(PhysicsTest, SettingsChangedAfterAddComponentAreTakenIn) {
    Object* o = make("o", Vec3(0.0f, 5.0f, 0.0f));
    // Both settings are assigned after add_component has returned. If is_kinematic were missed,
    // the object would fall from 5; the size of 2 shows in the ray, which must meet the top at 5 +
    // 1 = 6.
    o->add_component<Rigidbody>()->is_kinematic = true;
    o->add_component<BoxCollider>()->size = Vec3(2.0f);
    frames(20);
    EXPECT_EQ(o->transform().position().y, 5.0f);
    auto hit = world().raycast(Vec3(0.0f, 10.0f, 0.0f), Vec3(0.0f, -1.0f, 0.0f), 20.0f);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 6.0f, 1e-3f);
    o->get_component<Rigidbody>()->is_kinematic = false; // now it falls
    frames(20);
    // Twenty frames are 0.4 s, a fall of about 0.8 from 5, so the body has to turn dynamic soon
    // after the switch.
    EXPECT_LT(o->transform().position().y, 4.5f);
}

// The Rigidbody is on the parent and the colliders are on its two children, so the parent can rest
// at 0.5 only if their shapes belong to its body. The short ray down the middle ends at y = 0.6,
// below the tops of the ends but above the ground, so it would catch a shape that filled the gap.
TEST_F(PhysicsTest, ChildCollidersMakeOneBodyWithTheirParent) {
    ground(0.0f);
    Object* dumbbell = make("dumbbell", Vec3(0.0f, 3.0f, 0.0f));
    dumbbell->add_component<Rigidbody>();
    for (float x : {-1.5f, 1.5f}) {
        Object* end = scene().create_object("end", &dumbbell->transform());
        end->transform().set_local_position(Vec3(x, 0.0f, 0.0f));
        end->add_component<BoxCollider>();
    }
    frames(200);
    EXPECT_NEAR(dumbbell->transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(dumbbell->transform().position().x, 0.0f, 0.01f);
    // Between the ends there is nothing to hit; each end reports its own collider.
    EXPECT_FALSE(world().raycast(Vec3(0.0f, 5.0f, 0.0f), Vec3(0.0f, -1.0f, 0.0f), 4.4f));
    auto hit = world().raycast(Vec3(1.5f, 5.0f, 0.0f), Vec3(0.0f, -1.0f, 0.0f), 10.0f);
    ASSERT_TRUE(hit);
    // The collider leads to the child that was touched, while object and rigidbody name the parent
    // that carries the body.
    EXPECT_EQ(hit->collider->object().name, "end");
    EXPECT_EQ(hit->object, dumbbell);
    EXPECT_EQ(hit->rigidbody, dumbbell->get_component<Rigidbody>());
}

TEST_F(PhysicsTest, RemovingBodiesAndCollidersTakesThemOutOfTheWorld) {
    Object* a = body_box("a", Vec3(0.0f, 0.0f, 0.0f), Vec3(1.0f));
    Object* b = body_box("b", Vec3(5.0f, 0.0f, 0.0f), Vec3(1.0f));
    Object* c = static_box("c", Vec3(10.0f, 0.0f, 0.0f), Vec3(1.0f));
    // Casts from y = 10 down to y = -10. This test has no ground, so at each x the ray can meet
    // only the box placed there.
    auto sees = [&](float x) {
        return bool(world().raycast(Vec3(x, 10.0f, 0.0f), Vec3(0.0f, -1.0f, 0.0f), 20.0f));
    };
    EXPECT_TRUE(sees(0.0f) && sees(5.0f) && sees(10.0f));
    EXPECT_EQ(world().collision_object_count(), 3u);

    // Takes effect at once: the ray misses with no frame in between, unlike the two destroy calls
    // further down.
    scene().destroy_immediate(*a);
    EXPECT_FALSE(sees(0.0f));
    // Without its body the collider stays, now static.
    scene().destroy(*b->get_component<Rigidbody>());
    scene().destroy(*c->get_component<BoxCollider>());
    frames(1); // removed at the end of the frame
    EXPECT_TRUE(sees(5.0f));
    EXPECT_FALSE(sees(10.0f));
    // Read only after the removal, since b could still fall until its Rigidbody was gone. From
    // here on its height must stay exactly the same.
    float y = b->transform().position().y;
    frames(20);
    EXPECT_EQ(b->transform().position().y, y);
    EXPECT_EQ(world().collision_object_count(), 1u);
}

TEST_F(PhysicsTest, InactiveObjectsLeaveTheWorldUntilActiveAgain) {
    Object* wall = static_box("wall", Vec3(0.0f), Vec3(1.0f));
    auto sees = [&] {
        return bool(world().raycast(Vec3(0.0f, 10.0f, 0.0f), Vec3(0.0f, -1.0f, 0.0f), 20.0f));
    };
    // A step runs after each switch and before the ray, so the test fixes the state after that
    // step and does not ask for an immediate change.
    wall->set_active(false);
    steps(1);
    EXPECT_FALSE(sees());
    wall->set_active(true);
    steps(1);
    EXPECT_TRUE(sees());
}

TEST_F(PhysicsTest, InspectShowsTheVelocity) {
    Rigidbody* b = floating_body(*this, body_box("b", Vec3(0.0f), Vec3(1.0f)));
    b->set_velocity(Vec3(1.0f, 2.0f, 3.0f));
    nlohmann::json j = nlohmann::json::object();
    // inspect writes its values into the object passed in; the vector appears as an array in x, y,
    // z order.
    b->inspect(j);
    EXPECT_EQ(j["velocity"], nlohmann::json::array({1.0f, 2.0f, 3.0f}));
}

TEST_F(PhysicsTest, ASleepingBodyMovedByCodeFollowsItsTransform) {
    ground(0.0f);
    Object* box = body_box("box", Vec3(0.0f, 0.5f, 0.0f), Vec3(1.0f));
    frames(200);
    // An ASSERT, because the rest would show nothing about sleeping bodies if the box were still
    // awake.
    ASSERT_TRUE(box->get_component<Rigidbody>()->is_sleeping());
    box->transform().set_position(Vec3(3.0f, 2.5f, 0.0f));
    frames(100);
    EXPECT_NEAR(box->transform().position().x, 3.0f, 0.01f);
    // A body that took the new position but did not wake would hang at 2.5.
    EXPECT_NEAR(box->transform().position().y, 0.5f, 0.02f);
    // At the old place the ray ends at y = 0.6, below where the box's top was and above the
    // ground, so it could hit only a shape left behind.
    EXPECT_FALSE(world().raycast(Vec3(0.0f, 5.0f, 0.0f), Vec3(0.0f, -1.0f, 0.0f), 4.4f));
}

TEST_F(PhysicsTest, OnlyContinuousBodiesAreStoppedByAWallThinnerThanTheirStep) {
    // 100 units a second cross 2 units a step: a 0.1 wall between two positions is missed
    // without the sweep.
    for (bool continuous : {true, false}) {
        // The wall fills z from 2.95 to 3.05. The shot's centre goes from 0 to 2 to 4, and at 0.2
        // across it overlaps the wall at none of these positions.
        Object* wall = static_box("wall", Vec3(0, 0, 3), Vec3(4, 4, 0.1f));
        Object* shot = body_box("shot", Vec3(0), Vec3(0.2f), 0.1f);
        auto* body = shot->get_component<Rigidbody>();
        body->use_gravity = false;
        body->continuous_collision = continuous;
        // One frame at rest, so the shot is in the simulation with its settings before it gets its
        // speed.
        e.frame();
        body->set_velocity(Vec3(0, 0, 100));
        frames(5);
        float z = shot->transform().position().z;
        if (continuous)
            EXPECT_LT(z, 3.0f) << "stopped at the wall";
        else
            EXPECT_GT(z, 3.0f) << "through it";
        // Both are removed at once, so the second pass does not meet the first wall or shot.
        scene().destroy_immediate(*wall);
        scene().destroy_immediate(*shot);
    }
}
