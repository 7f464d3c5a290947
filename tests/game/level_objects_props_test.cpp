// The follow camera and the spinning props: the camera keeps its start offset and never turns;
// the props turn by their rate times the frame time about their own axes.
#include "game/level_objects/kamera_takip.h"
#include "game/level_objects/rotator.h"
#include "game/level_objects/wheel_controller.h"
#include "level_objects_fixture.h"

using namespace level_objects_testing;

namespace {

// Poses objects in the fixture's engine, runs frames and compares the resulting transforms with
// values worked out by hand. Components and their fields are set before the first frame that
// should see them, and a frame time stays in force until it is set again. Positions are compared
// component by component within 1e-4, while rotations go through same_rotation.
void expect_near(const Vec3& a, const Vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

} // namespace

TEST_F(LevelObjectsTest, TheFollowCameraKeepsItsStartOffsetAndItsOwnRotation) {
    Object* ball = object("kure", "", Vec3(1.0f, 2.0f, 3.0f));
    Object* camera = object("Main Camera", "", Vec3(1.0f, 7.0f, -7.0f));
    const Quat look = euler(35.0f, 0.0f, 0.0f);
    camera->transform().set_rotation(look);
    auto* follow = camera->add_component<game::kameraTakip>();
    // The ball has to be assigned before the first frame, because that frame measures the offset
    // as camera minus ball: (1, 7, -7) - (1, 2, 3) = (0, 5, -10).
    follow->kure = ball;
    e.frame();
    expect_near(follow->aradakifark, Vec3(0.0f, 5.0f, -10.0f));
    expect_near(camera->transform().position(), Vec3(1.0f, 7.0f, -7.0f));

    ball->transform().set_position(ball->transform().position() + Vec3(2.0f, 0.0f, -1.0f));
    e.frame();
    // The ball now stands at (3, 2, 2), and adding the offset (0, 5, -10) gives (3, 7, -8).
    expect_near(camera->transform().position(), Vec3(3.0f, 7.0f, -8.0f));

    // The offset is kept in world axes, so turning the ball must neither swing the camera round it
    // nor tilt the view.
    ball->transform().set_rotation(euler(0.0f, 90.0f, 45.0f));
    e.frame();
    expect_near(camera->transform().position(), Vec3(3.0f, 7.0f, -8.0f));
    EXPECT_TRUE(same_rotation(camera->transform().rotation(), look));

    camera->transform().set_position(Vec3(50.0f)); // undone, never measured again
    e.frame();
    expect_near(camera->transform().position(), Vec3(3.0f, 7.0f, -8.0f));
    expect_near(follow->aradakifark, Vec3(0.0f, 5.0f, -10.0f));
}

TEST_F(LevelObjectsTest, ARotatorTurnsItsSpeedTimesTheFrameTimeAboutItsOwnY) {
    const Quat tilt = euler(0.0f, 0.0f, 30.0f);
    Object* prop = object("prop");
    prop->transform().set_rotation(tilt);
    prop->add_component<game::Rotator>()->speed = 90.0f;
    e.set_delta_time(0.5f);
    e.frame();
    // 90 degrees per second for 0.5 s is 45 degrees. The turn stands to the right of the tilt,
    // which makes it a turn about the prop's own Y; on the left it would be about the world's Y.
    EXPECT_TRUE(same_rotation(prop->transform().rotation(), tilt * euler(0.0f, 45.0f, 0.0f)));
    e.set_delta_time(0.1f);
    e.frame();
    // The shorter frame adds 90 * 0.1 = 9 degrees to the 45 already turned.
    EXPECT_TRUE(same_rotation(prop->transform().rotation(), tilt * euler(0.0f, 54.0f, 0.0f)));

    Object* still = object("still");
    still->add_component<game::Rotator>(); // 0 unless set
    e.frame();
    EXPECT_TRUE(same_rotation(still->transform().rotation(), quat_identity()));
}

TEST_F(LevelObjectsTest, AWheelTurnsOnlyWhileSwitchedOn) {
    struct Case {
        Vec3 direction;
        float speed;
        bool on;
        Vec3 after_one_second; // Euler angles, degrees
    };
    // The direction is used at its full length, not normalised: (2, 0, 0) at speed 10 gives 20
    // degrees in one second, not 10. A negative speed turns the other way.
    const Case cases[] = {{Vec3(0.0f, 0.0f, 1.0f), 30.0f, true, Vec3(0.0f, 0.0f, 30.0f)},
                          {Vec3(0.0f, 0.0f, 1.0f), 30.0f, false, Vec3(0.0f)},
                          {Vec3(2.0f, 0.0f, 0.0f), 10.0f, true, Vec3(20.0f, 0.0f, 0.0f)},
                          {Vec3(0.0f, 1.0f, 0.0f), -45.0f, true, Vec3(0.0f, -45.0f, 0.0f)}};
    e.set_delta_time(0.1f);
    for (const Case& c : cases) {
        Object* wheel = object("wheel");
        auto* w = wheel->add_component<game::WheelController>();
        w->rotateDirection = c.direction;
        w->rotateSpeed = c.speed;
        w->isRotating = c.on;
        // Ten frames of 0.1 s make up the one second the expected angles stand for.
        frames(10);
        EXPECT_TRUE(same_rotation(wheel->transform().rotation(), euler(c.after_one_second)))
            << c.after_one_second.x << ' ' << c.after_one_second.y << ' ' << c.after_one_second.z;
        scene().destroy_immediate(*wheel);
    }
}
