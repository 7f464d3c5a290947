// The character motor: movement in world and camera axes, turning, jumps, dashes, gravity,
// grounding and pushing loose bodies, with the physics running for real where it matters.
#include "engine/physics/contact.h"
#include "engine/physics/physics_world.h"
#include "tests/game/characters_fixture.h"

using namespace characters_testing;

namespace {

// Calls the motor's methods directly on a ProbeCharacter and reads back its aim velocity,
// transform, animator flags and pending calls. Movement, jump and dash calls take effect at once,
// so many tests check them without running a frame, while gravity, grounding and the Speed
// parameter need e.frame(). The aim velocity ties these together: Move writes x and z, Jump and
// gravity write y. Without ground() the character is airborne and picks up falling speed. The
// expected speeds come from hero_setting(): 5 running, 2 walking, 20 dashing, 10 jumping.
void expect_vec(const Vec3& actual, const Vec3& expected, const char* what = "") {
    constexpr float kTolerance = 1e-4f;
    EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, kTolerance) << what;
}

float yaw_of(const Transform& t) {
    return to_euler(t.rotation()).y;
}

} // namespace

class MotorTest : public CharacterTest {};

// Directions longer than 1 are cut to length 1, shorter ones count in proportion: (3, 4) becomes
// (0.6, 0.8) and at speed 2 gives (1.2, 1.6), while (0.3, 0) gives 0.6.
TEST_F(MotorTest, MoveScalesLongDirectionsToOneAndKeepsShortOnes) {
    ProbeCharacter* c = character();
    struct Case {
        Vec2 dir;
        float speed;
        Vec3 expected;
    };
    const Case cases[] = {
        {{3, 4}, 2, {1.2f, 0, 1.6f}},
        {{0.3f, 0}, 2, {0.6f, 0, 0}},
        {{0, -1}, 5, {0, 0, -5}},
        {{0, 0}, 5, {0, 0, 0}},
    };
    for (const Case& k : cases) {
        // The non-zero x and z show that a zero direction really writes zeros, and the -7 that
        // Move leaves the falling speed alone.
        c->set_aim_velocity(Vec3(9, -7, 9));
        c->Move(k.dir, k.speed);
        expect_vec(c->aim_velocity(), Vec3(k.expected.x, -7, k.expected.z));
    }
    c->Run(Vec2(1, 0));
    expect_vec(c->aim_velocity(), Vec3(5, -7, 0));
    c->Walk(Vec2(0, 1));
    expect_vec(c->aim_velocity(), Vec3(0, -7, 2));
}

TEST_F(MotorTest, CameraRelativeMovementFollowsTheMainCameraAtFullSpeed) {
    struct Case {
        Vec3 camera_euler;
        Vec2 dir;
        Vec3 expected;
    };
    // Tilted by 30 degrees, up plus forward has a z of 0.5 + 0.866 = 1.366. Input (-1, -1) thus
    // gives (-1, -1.366) on the ground, of length 1.693, and scaling that to speed 2 gives
    // (-1.181, -1.614). Height is dropped before scaling, or the tilt would slow the character.
    // Unlike in Move, an input of 0.1 is stretched to full speed.
    const Case cases[] = {
        // A level camera looking along +z, tilted down 30 degrees.
        {{30, 0, 0}, {0.1f, 0}, {2, 0, 0}},
        {{30, 0, 0}, {0, 1}, {0, 0, 2}},
        // Forward input counts along both up and forward: 0.5 + 0.866 of it is horizontal.
        {{30, 0, 0}, {-1, -1}, {-1.18138f, 0, -1.61380f}},
        {{30, 90, 0}, {0, 0.2f}, {2, 0, 0}},
        {{30, 0, 0}, {0, 0}, {0, 0, 0}},
    };
    for (const Case& k : cases) {
        Object* cam = main_camera(Vec3(0, 8, -14), k.camera_euler);
        ProbeCharacter* c = character();
        c->MoveDependCamera(k.dir, 2.0f);
        expect_vec(c->aim_velocity(), k.expected);
        scene().destroy_immediate(*cam);
        scene().destroy_immediate(c->object());
    }
}

TEST_F(MotorTest, WithoutAMainCameraTheWorldAxesStandIn) {
    ProbeCharacter* c = character();
    c->RunDependCamera(Vec2(0.1f, 0.1f));
    expect_vec(c->aim_velocity(), Vec3(3.53553f, 0, 3.53553f));
    c->RotateDependCamera(euler(0, 40, 0));
    EXPECT_NEAR(yaw_of(c->transform()), 40.0f, 1e-3f);
}

TEST_F(MotorTest, AttacksAndDashesFreezeTheVelocity) {
    for (const char* flag : {"Attack1", "Attack2", "Dash"}) {
        ProbeCharacter* c = character();
        c->Move(Vec2(1, 0), 3);
        // Setting the flag on the animator, without starting an attack or dash, shows that the
        // flag alone is enough to make the motor ignore Stop and both kinds of movement.
        anim(*c).set_bool(flag, true);
        c->Stop();
        c->Move(Vec2(0, 1), 5);
        main_camera(Vec3(0), Vec3(0));
        c->WalkDependCamera(Vec2(0, 1));
        expect_vec(c->aim_velocity(), Vec3(3, 0, 0));
        scene().destroy_immediate(c->object());
    }
}

TEST_F(MotorTest, RotateKeepsOnlyTheYawAndSteersADash) {
    ProbeCharacter* c = character();
    c->Rotate(euler(20, 70, 10));
    EXPECT_NEAR(to_euler(c->transform().rotation()).x, 0.0f, 1e-3f);
    EXPECT_NEAR(yaw_of(c->transform()), 70.0f, 1e-3f);
    expect_vec(c->aim_velocity(), Vec3(0), "no dash, no velocity change");

    // The dash starts at yaw 70 with a velocity near (-18.8, 0, -6.8). Rotate then points it along
    // the new facing at the same speed.
    c->Dash();
    c->Rotate(euler(0, 90, 0));
    // Facing is local -z: turned by 90 degrees it is world -x.
    expect_vec(c->aim_velocity(), Vec3(-20, 0, 0));
    EXPECT_NEAR(glm::length(Vec2(c->aim_velocity().x, c->aim_velocity().z)), 20.0f, 1e-4f);
}

TEST_F(MotorTest, RotateDependCameraAddsTheCamerasYaw) {
    main_camera(Vec3(0), Vec3(30, 90, 0));
    ProbeCharacter* c = character();
    c->RotateDependCamera(euler(0, 45, 0));
    EXPECT_NEAR(yaw_of(c->transform()), 135.0f, 1e-2f);
}

TEST_F(MotorTest, JumpPowerIsClampedAndEveryAcceptedJumpCounts) {
    struct Case {
        float power;
        float vertical;
    };
    // Power is limited to the range 0 to 1 and multiplied by 10, so 2.5 gives 10 and -1 gives 0.
    // The result replaces the old -30 instead of adding to it, and even a jump of power 0 lifts
    // the body and uses up a jump.
    for (Case k : {Case{2.5f, 10}, Case{1, 10}, Case{0.5f, 5}, Case{-1, 0}}) {
        ProbeCharacter* c = character();
        c->set_aim_velocity(Vec3(1, -30, 2));
        anim(*c).set_bool("Attack1", true);
        c->Jump(k.power);
        expect_vec(c->aim_velocity(), Vec3(1, k.vertical, 2));
        EXPECT_NEAR(c->transform().position().y, 0.01f, 1e-6f) << "lifted directly";
        EXPECT_EQ(c->jump_count(), 1);
        EXPECT_FALSE(anim(*c).get_bool("Attack1")) << "a jump ends the attack";
        scene().destroy_immediate(c->object());
    }
}

TEST_F(MotorTest, JumpsStopAtJumpCountButStillEndTheAttack) {
    ProbeCharacter* c = character();
    c->Jump();
    c->Jump();
    c->set_aim_velocity(Vec3(0, -3, 0));
    anim(*c).set_bool("Attack2", true);
    // The refused jump changes neither speed, count nor height, which stays at 2 * 0.01 from the
    // accepted ones, yet it still clears the attack flag.
    c->Jump();
    EXPECT_EQ(c->aim_velocity().y, -3.0f) << "the third jump is refused";
    EXPECT_EQ(c->jump_count(), 2);
    EXPECT_NEAR(c->transform().position().y, 0.02f, 1e-6f);
    EXPECT_FALSE(anim(*c).get_bool("Attack2"));

    BehaviourSetting grounded_only = hero_setting();
    grounded_only.JumpCount = 0;
    ProbeCharacter* d = character(grounded_only);
    d->Jump();
    EXPECT_EQ(d->aim_velocity().y, 0.0f);
    EXPECT_EQ(d->transform().position().y, 0.0f);
}

TEST_F(MotorTest, DashRunsAlongTheFacingForItsDurationThenCoolsDownStrictly) {
    // Binary-exact times: a dash of 0.25 s, a gap of 0.25 s, frames of 0.25 s.
    BehaviourSetting s = hero_setting();
    // A distance of 1 at speed 4 takes 0.25 s, one frame here. Started at time 0, the dash should
    // end at 0.25, and the gap of 0.25 puts next_dash_time at 0.5. Rounding would blur the test of
    // that exact limit.
    s.DashDistance = 1.0f;
    s.DashSpeed = 4.0f;
    s.DashGap = 0.25f;
    ProbeCharacter* c = character(s);
    c->Rotate(euler(0, 180, 0));
    e.set_delta_time(0.25f);
    c->Dash();
    EXPECT_TRUE(anim(*c).get_bool("Dash"));
    expect_vec(c->aim_velocity(), Vec3(0, 0, 4));
    EXPECT_EQ(c->next_dash_time(), 0.5f) << "gap counted from the planned end";
    EXPECT_TRUE(c->is_invoking("BreakDash"));
    c->Move(Vec2(1, 0), 5);
    expect_vec(c->aim_velocity(), Vec3(0, 0, 4), "movement ignored while dashing");

    e.frame(); // time 0 -> 0.25: the dash ends at the end of this frame
    EXPECT_FALSE(anim(*c).get_bool("Dash"));
    // Only x and z are compared, because there is no ground here and gravity has already changed
    // y.
    EXPECT_EQ(c->aim_velocity().x, 0.0f);
    EXPECT_EQ(c->aim_velocity().z, 0.0f) << "a dash stops dead";

    e.frame(); // now 0.5, exactly NextDashTime
    EXPECT_EQ(e.time(), 0.5f);
    c->Dash();
    EXPECT_FALSE(anim(*c).get_bool("Dash")) << "not strictly later: refused";
    e.frame();
    c->Dash();
    EXPECT_TRUE(anim(*c).get_bool("Dash"));
}

TEST_F(MotorTest, DashEndsTheAttackAndCancelsEveryPendingCall) {
    ProbeCharacter* c = character();
    anim(*c).set_bool("Attack1", true);
    // Dash has to cancel pending calls before it schedules its own BreakDash; in the other order
    // it would cancel the end of the dash too.
    c->invoke("Jump", 5.0f);
    c->Dash();
    EXPECT_FALSE(anim(*c).get_bool("Attack1"));
    EXPECT_FALSE(c->is_invoking("Jump"));
    EXPECT_TRUE(c->is_invoking("BreakDash"));

    // An accepted dash would overwrite this with 20 along -z and leave x at 0, so an x of 1 proves
    // the refusal.
    c->set_aim_velocity(Vec3(1, 2, 3));
    c->Dash();
    EXPECT_NEAR(c->aim_velocity().x, 1.0f, 1e-6f) << "a second dash while dashing changes nothing";
}

TEST_F(MotorTest, BreakDashWithoutADashChangesNothing) {
    ProbeCharacter* c = character();
    c->Move(Vec2(1, 0), 5);
    c->invoke("Jump", 5.0f);
    c->BreakDash();
    expect_vec(c->aim_velocity(), Vec3(5, 0, 0));
    EXPECT_TRUE(c->is_invoking("Jump"));
}

TEST_F(MotorTest, SpeedParameterIsHorizontalSpeedOverRunSpeed) {
    ground();
    ProbeCharacter* c = character();
    struct Case {
        Vec3 velocity;
        float speed;
    };
    // The horizontal part (3, 4) has length 5, and 5 / 5 is 1. The dash speed of 20 gives 4, so
    // the parameter is not capped at 1.
    for (Case k : {Case{{3, -9, 4}, 1.0f}, Case{{0, 0, 2}, 0.4f}, Case{{0, 0, -20}, 4.0f}}) {
        c->set_aim_velocity(k.velocity);
        e.frame();
        EXPECT_NEAR(anim(*c).get_float("Speed"), k.speed, 1e-5f);
    }
}

TEST_F(MotorTest, AirborneCharactersFallAtTenTimesGravity) {
    ProbeCharacter* c = character(hero_setting(), Vec3(0, 50, 0));
    ASSERT_EQ(scene().physics().gravity().y, -9.81f);
    for (int i = 1; i <= 5; ++i) {
        e.frame();
        // One frame of 0.02 s adds -9.81 * 10 * 0.02 = -1.962, which makes -9.81 after five
        // frames.
        EXPECT_NEAR(c->aim_velocity().y, -9.81f * 10 * 0.02f * float(i), 1e-4f);
        EXPECT_FALSE(c->IsGrounded());
    }
    EXPECT_LT(c->transform().position().y, 50.0f);
}

TEST_F(MotorTest, LandingKeepsTheFallingSpeedAndResetsTheJumpCount) {
    ground();
    ProbeCharacter* c = character(hero_setting(), Vec3(0, 3, 0));
    c->Jump();
    c->Jump();
    int frames_to_land = 0;
    // The second jump starts at speed 10 about 3 above the ground, so the character passes that
    // height again at roughly -10 and lands faster still. The cap of 200 frames ends the loop if
    // it never lands.
    while (!c->IsGrounded() && frames_to_land < 200) {
        e.frame();
        ++frames_to_land;
    }
    ASSERT_TRUE(c->IsGrounded());
    EXPECT_TRUE(anim(*c).get_bool("OnGround"));
    EXPECT_EQ(c->jump_count(), 0);
    float landed = c->aim_velocity().y;
    EXPECT_LT(landed, -10.0f);
    frames(10);
    EXPECT_EQ(c->aim_velocity().y, landed) << "standing keeps the landing speed";
    EXPECT_NEAR(c->transform().position().y, 0.0f, 0.05f);

    c->transform().translate(Vec3(0, 5, 0));
    EXPECT_TRUE(c->IsGrounded()) << "the flag of the last update, not a fresh test";
}

TEST_F(MotorTest, ControllerHitsPushLooseBodiesUnlessMovingDownOntoThem) {
    ProbeCharacter* c = character();
    Object* box = loose_box("Box", Vec3(0, 0.5f, 3));
    Object* fixed = loose_box("Fixed", Vec3(3, 0.5f, 3));
    fixed->get_component<Rigidbody>()->is_kinematic = true;
    Object* wall = scene().create_object("Wall");
    auto* wall_collider = wall->add_component<BoxCollider>();
    struct Case {
        Object* target;
        Collider* collider;
        Vec3 direction;
        Vec3 pushed;
    };
    // A push gives the body the x and z of the move direction and drops y. The limit is a y of
    // -0.3: at exactly that value the box still moves, at -0.31 it does not. Kinematic bodies and
    // colliders without a rigidbody are left alone.
    const Case cases[] = {
        {box, box->get_component<BoxCollider>(), {0.6f, -0.3f, 0.6f}, {0.6f, 0, 0.6f}},
        {box, box->get_component<BoxCollider>(), {0.3f, -0.31f, 0.5f}, {0, 0, 0}},
        {box, box->get_component<BoxCollider>(), {0.0f, 0.8f, -0.6f}, {0, 0, -0.6f}},
        {fixed, fixed->get_component<BoxCollider>(), {1, 0, 0}, {0, 0, 0}},
        {wall, wall_collider, {1, 0, 0}, {0, 0, 0}},
    };
    for (const Case& k : cases) {
        auto* body = k.target->get_component<Rigidbody>();
        if (body)
            body->set_velocity(Vec3(0));
        ControllerHit hit;
        hit.collider = k.collider;
        hit.object = k.target;
        hit.rigidbody = body;
        hit.move_direction = k.direction;
        c->on_controller_hit(hit);
        if (body)
            expect_vec(body->velocity(), k.pushed);
    }
}

TEST_F(MotorTest, WalkingIntoALooseBoxPushesIt) {
    ground();
    Object* box = loose_box("Box", Vec3(0, 0.5f, 2.0f));
    ProbeCharacter* c = character();
    frames(5);
    // One call is enough, since the velocity lasts until it is changed. In 40 frames of 0.02 s,
    // speed 5 would cover 4 units on open ground, enough to reach the box at 2 and shove it past
    // 2.5.
    c->Move(Vec2(0, 1), 5);
    frames(40);
    EXPECT_GT(box->transform().position().z, 2.5f);
    EXPECT_LT(c->transform().position().z, box->transform().position().z);
}
