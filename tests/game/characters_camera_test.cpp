// The stage camera: the shake flips and decays, deaths zoom in never past 70 %, the follow
// keeps the view on the ground and eases by the frame time.
#include "tests/game/arena_fixture.h"

using namespace characters_testing;

namespace {

class CameraTest : public ArenaTest {
protected:
    // A rig, a shaker and a camera of the given size, aspect and pitch; a stage on a ground of
    // local scale `ground_scale` whose player stands at `player_at`.
    void arena(const Vec3& ground_scale, float size, float aspect, float pitch) {
        build_stage();
        stage->MainGround->transform().set_local_scale(ground_scale);
        camera->transform().set_local_rotation(euler(pitch, 0, 0));
        cam->orthographic_size = size;
        cam->set_drawn_aspect(aspect);
        CameraBehaviour::CameraSize = size;
    }
    Vec3 rig_at() { return rig->transform().local_position(); }
};

} // namespace

TEST_F(CameraTest, CreationMakesTheCameraOrthographicAndKeepsItsShakerAndSize) {
    build_stage();
    EXPECT_TRUE(cam->orthographic);
    EXPECT_EQ(CameraBehaviour::CameraShaker.get(), shaker);
    EXPECT_EQ(CameraBehaviour::CameraSize, 5.0f) << "the size when the rig was made";
}

TEST_F(CameraTest, AShakeFlipsSidesAndShrinksToEightyPercentEachFrame) {
    build_stage();
    shaker->transform().set_local_position(Vec3(0.5f, 0, 0));
    std::vector<float> xs;
    for (int i = 0; i < 3; ++i) {
        e.frame();
        xs.push_back(shaker->transform().local_position().x);
    }
    EXPECT_NEAR(xs[0], -0.4f, 1e-6f);
    EXPECT_NEAR(xs[1], 0.32f, 1e-6f);
    EXPECT_NEAR(xs[2], -0.256f, 1e-6f);

    CameraBehaviour::CameraShake();
    Vec3 offset = shaker->transform().local_position();
    EXPECT_LE(glm::length(Vec2(offset)), 0.5f + 1e-6f);
    EXPECT_EQ(offset.z, 0.0f);
    EXPECT_EQ(light->color, Color(0.6f, 0.3f, 0.3f, 1.0f));
}

TEST_F(CameraTest, DeathsZoomInByAFifthNeverCloserThanSeventyPercent) {
    arena(Vec3(40, 40, 40), 10.0f, 1.5f, 45.0f);
    CameraBehaviour::CameraShake();
    EXPECT_FLOAT_EQ(cam->orthographic_size, 8.0f);
    CameraBehaviour::CameraShake();
    EXPECT_FLOAT_EQ(cam->orthographic_size, 7.0f) << "0.64 of the size is past the 0.7 limit";
    e.frame();
    EXPECT_FLOAT_EQ(cam->orthographic_size, 7.0f + 3.0f * 0.15f) << "eases back 15 % a frame";
}

TEST_F(CameraTest, TheFollowKeepsTheViewOnTheGround) {
    struct Case {
        Vec3 ground;
        float size, aspect, pitch;
        Vec3 player;
        Vec3 target;
    };
    // rangeX = max(gx - 1 - 2 size aspect, 0), rangeZ = max(gy - 1 - 2 size / sin(pitch), 0).
    const Case cases[] = {
        {Vec3(20, 12, 1), 5, 1.5f, 30, Vec3(9, 2, 9), Vec3(2, 2, 0)},
        {Vec3(20, 12, 1), 5, 1.5f, 30, Vec3(-1, 0, -3), Vec3(-1, 0, 0)},
        {Vec3(40, 40, 40), 5, 1.5f, 30, Vec3(50, 1, -50), Vec3(12, 1, -9.5f)},
        {Vec3(40, 40, 40), 5, 1.5f, 0, Vec3(3, 0, 7), Vec3(3, 0, 0)},  // no tilt: no depth
        {Vec3(10, 10, 10), 5, 1.5f, 30, Vec3(3, 0, 3), Vec3(0, 0, 0)}, // view wider than ground
    };
    for (const Case& c : cases) {
        arena(c.ground, c.size, c.aspect, c.pitch);
        press(Key::Return);
        Object* player = stage->CurrentPlayer.get();
        ASSERT_NE(player, nullptr);
        e.set_delta_time(1.0f); // the blend reaches the target in one frame
        player->transform().set_position(c.player);
        rig->transform().set_local_position(Vec3(0.0f));
        // the player's own update runs after the rig's: read where it stood then
        e.frame();
        Vec3 got = rig_at();
        EXPECT_NEAR(got.x, c.target.x, 1e-4f) << c.ground.x << " " << c.player.x;
        EXPECT_NEAR(got.z, c.target.z, 1e-4f) << c.ground.y << " " << c.player.z;
        for (const auto& o : scene().objects())
            if (o)
                scene().destroy_immediate(*o);
        e.set_delta_time(0.02f);
        reset_stage();
    }
}

TEST_F(CameraTest, TheFollowClosesSixTimesTheFrameTimeOfTheGap) {
    arena(Vec3(40, 40, 40), 5.0f, 1.5f, 30.0f);
    press(Key::Return);
    stage->CurrentPlayer->transform().set_position(Vec3(3, 1, 0));
    rig->transform().set_local_position(Vec3(0.0f));
    e.set_delta_time(0.1f);
    Vec3 p = stage->CurrentPlayer->transform().local_position();
    e.frame();
    EXPECT_NEAR(rig_at().x, 0.6f * p.x, 1e-5f);
    EXPECT_NEAR(rig_at().y, 0.6f * p.y, 1e-5f);
}

TEST_F(CameraTest, WithoutAPlayerTheRigStaysAndShakeAndZoomStillEase) {
    build_stage();
    rig->transform().set_local_position(Vec3(4, 0, 4));
    CameraBehaviour::CameraShake();
    float shaken = cam->orthographic_size;
    frames(3);
    EXPECT_EQ(rig_at(), Vec3(4, 0, 4));
    EXPECT_GT(cam->orthographic_size, shaken);
}
