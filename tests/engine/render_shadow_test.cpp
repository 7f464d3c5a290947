// The sun's shadow, drawn for real: a box shades the ground where the light says, a lit plane
// shows no self-shadowing stripes at any sun height, and the draw statistics count the pass.
#include "render_fixture.h"

#include <cmath>

using namespace render_testing;

namespace {

class Shadows : public OffscreenDrawing {
protected:
    // A wide light-grey ground whose top face is y = 0, seen from above and behind.
    void ground_scene() {
        camera_at({0, 9, -12}, {38, 0, 0});
        box_at({0, -0.5f, 0}, {0.8f, 0.8f, 0.8f, 1}, {40, 1, 40});
    }
    // Where on the ground (y = 0) the shadow of a point falls, along the light's forward axis.
    static Vec3 shadow_of(Vec3 p, Vec3 light_forward) {
        return p + light_forward * (p.y / -light_forward.y);
    }
};

TEST_F(Shadows, ABoxShadesTheGroundAwayFromTheLight) {
    ground_scene();
    Light* sun = light_along({55, 30, 0});
    const Vec3 forward = sun->transform().forward();
    const Vec3 caster{0, 2.5f, 2};
    box_at(caster, {0.9f, 0.3f, 0.2f, 1}, {1.5f, 0.3f, 1.5f}); // a floating slab
    const Vec3 shaded = shadow_of(caster, forward);
    // The same distance from under the slab, toward the light instead: lit ground.
    const Vec3 below{caster.x, 0, caster.z};
    const Vec3 lit = below - (shaded - below);

    RgbaImage image = draw();
    const Rgb in_shadow = at(image, screen_of(shaded));
    const Rgb in_light = at(image, screen_of(lit));
    EXPECT_LT(in_shadow.sum(), in_light.sum() * 3 / 4)
        << "shadow " << in_shadow.sum() << ", light " << in_light.sum();
    EXPECT_GT(in_shadow.sum(), 60); // the sky's ambient still shows the ground in the shade

    // Without shadows the same spot is as bright as the lit one.
    renderer->set_shadows({.enabled = false});
    image = draw();
    EXPECT_NEAR(at(image, screen_of(shaded)).sum(), at(image, screen_of(lit)).sum(), 6);
}

// A slab cast as it is and mirrored by a negative scale (its faces wound the other way): either
// shades the ground below it and keeps its own top, turned to the sun, as bright as unshadowed.
TEST_F(Shadows, AMirroredBoxCastsAsItsPlainTwinAndKeepsItsLitFaceLit) {
    ground_scene();
    Light* sun = light_along({55, 30, 0});
    const Vec3 forward = sun->transform().forward();
    const Vec3 caster{0, 2.5f, 2};
    VoxelBox* slab = box_at(caster, {0.9f, 0.3f, 0.2f, 1});
    const Vec3 shaded = shadow_of(caster, forward);
    const Vec3 top = caster + Vec3(0.3f, 0.15f, -0.3f);
    for (Vec3 size : {Vec3(1.5f, 0.3f, 1.5f), Vec3(-1.5f, 0.3f, 1.5f), Vec3(1.5f, -0.3f, -1.5f)}) {
        slab->size = size;
        renderer->set_shadows({});
        const RgbaImage shadowed = draw();
        renderer->set_shadows({.enabled = false});
        const RgbaImage plain = draw();
        EXPECT_LT(at(shadowed, screen_of(shaded)).sum(), at(plain, screen_of(shaded)).sum() * 3 / 4)
            << "size " << size.x << ", " << size.y << ", " << size.z;
        EXPECT_NEAR(at(shadowed, screen_of(top)).sum(), at(plain, screen_of(top)).sum(), 6)
            << "size " << size.x << ", " << size.y << ", " << size.z;
    }
}

// The shadow pass draws a box's outline as the light sees it, not its faces: a box turned any
// way (a gem standing on a corner, a post standing on the ground) shades the ground all along
// its shadow, close by its foot too, and shades none of its own faces the camera sees.
TEST_F(Shadows, ABoxTurnedAnyWayShadesAllItsShadowAndNoneOfItself) {
    ground_scene();
    Light* sun = light_along({50, 100, 0}); // shadows fall to the side, in the camera's sight
    const Vec3 forward = sun->transform().forward();
    VoxelBox* box = box_at({0, 0, 0}, {0.3f, 0.7f, 0.9f, 1});
    struct Case {
        Vec3 centre, euler, size;
        Vec3 shaded_point; // a point inside the box whose shadow on the ground is checked
    };
    for (const Case& c : {
             Case{{0, 1.2f, 2}, {35.26f, 0, 45}, Vec3(1.0f), {0, 1.2f, 2}},
             Case{{-1, 1.2f, 3}, {35.26f, 70, 45}, Vec3(1.0f), {-1, 1.2f, 3}},
             Case{{0.5f, 1.5f, 1}, {0, 25, 0}, {0.6f, 3.0f, 0.6f}, {0.5f, 0.8f, 1}},
         }) {
        box->transform().set_position(c.centre);
        box->transform().set_euler_angles(c.euler);
        box->size = c.size;
        renderer->set_shadows({});
        const RgbaImage shadowed = draw();
        renderer->set_shadows({.enabled = false});
        const RgbaImage plain = draw();
        const Vec3 shaded = shadow_of(c.shaded_point, forward);
        EXPECT_LT(at(shadowed, screen_of(shaded)).sum(), at(plain, screen_of(shaded)).sum() * 3 / 4)
            << "box at " << c.centre.x << ", " << c.centre.z;
        // Points well inside the box show its faces turned to the camera.
        const Mat4 m = box->transform().world_matrix();
        for (Vec3 inside : {Vec3(0), Vec3(0.3f, 0, 0), Vec3(0, 0.3f, 0), Vec3(0, 0, 0.3f),
                            Vec3(-0.3f, 0.3f, -0.3f), Vec3(0.3f, -0.3f, 0.3f)}) {
            const Vec2 p = screen_of(Vec3(m * Vec4(inside * c.size, 1.0f)));
            EXPECT_NEAR(at(shadowed, p).sum(), at(plain, p).sum(), 6)
                << "box at " << c.centre.x << ", " << c.centre.z << ", point " << inside.x << ", "
                << inside.y << ", " << inside.z;
        }
    }
}

TEST_F(Shadows, ALitPlaneIsEvenlyBrightAtEverySunHeight) {
    ground_scene();
    Light* sun = light_along({60, 0, 0});
    struct Case {
        float elevation, yaw;
    };
    // Down to a sun 12 degrees above the horizon, where faces most easily shadow themselves.
    for (Case c : {Case{75, 0}, Case{45, 35}, Case{25, -60}, Case{12, 120}}) {
        sun->transform().set_euler_angles({c.elevation, c.yaw, 0});
        renderer->set_shadows({});
        const RgbaImage shadowed = draw();
        renderer->set_shadows({.enabled = false});
        const RgbaImage plain = draw();
        int lowest = 1 << 30, highest = 0;
        for (float fx = 0.1f; fx <= 0.9f; fx += 0.04f)
            for (float fy = 0.05f; fy <= 0.6f; fy += 0.05f) {
                const int s = at(shadowed, fx, fy).sum();
                lowest = std::min(lowest, s);
                highest = std::max(highest, s);
                EXPECT_NEAR(s, at(plain, fx, fy).sum(), 6)
                    << "sun at " << c.elevation << " at " << fx << ", " << fy;
            }
        EXPECT_LE(highest - lowest, 6) << "sun at " << c.elevation;
    }
}

TEST_F(Shadows, ABoxOutOfViewIsNotDrawnButStillCastsItsShadowIntoIt) {
    ground_scene();
    Light* sun = light_along({40, 0, 0}); // from behind the camera, low
    const Vec3 forward = sun->transform().forward();
    const Vec3 spot{0, 0, 4}; // on the ground, in the middle of the view
    const Vec3 caster = spot - forward * 20.0f;
    ASSERT_GT(caster.y, 8.0f);
    const Vec2 where = screen_of(caster);
    ASSERT_TRUE(where.x < 0 || where.x > 1 || where.y < 0 || where.y > 1)
        << "the caster should be off the screen: " << where.x << ", " << where.y;
    const Rgb open = at(draw(), screen_of(spot));
    box_at(caster, {0.9f, 0.3f, 0.2f, 1}, Vec3(2.0f));
    const RgbaImage image = draw();
    EXPECT_LT(at(image, screen_of(spot)).sum(), open.sum() * 3 / 4);
    // The ground and the caster cast; only the ground is drawn in view.
    const RenderStats& s = renderer->stats();
    EXPECT_EQ(s.boxes, 2u);
    EXPECT_EQ(s.instances, 2u + 1u);
}

TEST_F(Shadows, TheShadowPassIsOneMoreDrawCallForAllOpaqueBoxes) {
    ground_scene();
    light_along({50, 20, 0});
    for (int i = 0; i < 200; ++i)
        box_at({float(i % 20) - 10.0f, 0.5f, float(i / 20)}, {0.3f, 0.6f, 0.3f, 1});
    box_at({0, 3, 0}, {0.2f, 0.4f, 0.9f, 0.5f}); // translucent: casts nothing
    renderer->set_shadows({.enabled = false});
    draw();
    const RenderStats flat = renderer->stats();
    EXPECT_EQ(flat.draw_calls, 2u);
    EXPECT_EQ(flat.instances, 202u);
    renderer->set_shadows({});
    draw();
    const RenderStats& s = renderer->stats();
    EXPECT_EQ(s.draw_calls, 3u);
    EXPECT_EQ(s.instances, 202u + 201u);
    // A box drawn is twelve triangles; its outline in the shadow pass four.
    EXPECT_EQ(s.triangles, 202u * 12 + 201u * 4);
    EXPECT_EQ(s.boxes, 202u);
}

} // namespace
