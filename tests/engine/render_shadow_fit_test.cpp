// The shadow map's fit around the camera's view: it holds what the camera sees near it, keeps
// its size as the camera turns, and moves in whole texels as the camera moves, so shadow edges
// do not crawl.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/types.h"
#include "engine/render/camera_view.h"
#include "engine/render/shadow_map.h"

using namespace engine;

namespace {

constexpr int kMapSize = 1024;
constexpr float kDistance = 40.0f;

const Vec3 kSun = glm::normalize(Vec3(-0.4f, -0.8f, 0.45f));

CameraView view_from(Vec3 position, float yaw, float pitch) {
    CameraView v;
    const Quat rotation = glm::angleAxis(glm::radians(yaw), Vec3(0, 1, 0)) *
                          glm::angleAxis(glm::radians(pitch), Vec3(1, 0, 0));
    v.position = position;
    v.forward = rotation * Vec3(0, 0, 1);
    v.near_clip = 0.3f;
    v.far_clip = 160.0f;
    v.view = glm::mat4_cast(glm::conjugate(rotation)) * glm::translate(Mat4(1.0f), -position);
    v.projection = glm::perspectiveLH_NO(glm::radians(55.0f), 16.0f / 9.0f, 0.3f, 160.0f);
    v.view_projection = v.projection * v.view;
    return v;
}

// Where a world point falls in the map: texel coordinates and depth.
Vec3 in_map(const ShadowFit& fit, Vec3 p) {
    Vec4 q = fit.sampling * Vec4(p, 1.0f);
    return {q.x * kMapSize, q.y * kMapSize, q.z};
}

bool inside(const ShadowFit& fit, Vec3 p) {
    Vec3 t = in_map(fit, p);
    return t.x > 0 && t.x < kMapSize && t.y > 0 && t.y < kMapSize && t.z > 0 && t.z < 1;
}

TEST(ShadowFit, HoldsWhatTheCameraSeesWithinTheShadowDistance) {
    const CameraView v = view_from({0, 7, -12}, 0, 30);
    const ShadowFit fit = fit_shadow(v, kSun, kDistance, kMapSize);
    for (float d : {1.0f, 10.0f, 25.0f, 38.0f})
        for (Vec2 k : {Vec2(0, 0), Vec2(-0.9f, -0.9f), Vec2(0.9f, 0.9f), Vec2(0.9f, -0.9f)}) {
            // A point on the view's ray through (k.x, k.y) of the screen, d ahead.
            Vec4 far = glm::inverse(v.view_projection) * Vec4(k.x, k.y, 1.0f, 1.0f);
            Vec3 dir = glm::normalize(Vec3(far) / far.w - v.position);
            Vec3 p = v.position + dir * (d / glm::dot(dir, v.forward));
            EXPECT_TRUE(inside(fit, p)) << "d " << d << " at " << k.x << ", " << k.y;
        }
    // A caster up toward the sun from what is seen still lands in the map, in front of it.
    const Vec3 seen = v.position + v.forward * 20.0f;
    const Vec3 caster = seen - kSun * 30.0f;
    ASSERT_TRUE(inside(fit, caster));
    EXPECT_LT(in_map(fit, caster).z, in_map(fit, seen).z);
    // Far beyond the distance is outside.
    EXPECT_FALSE(inside(fit, v.position + v.forward * 150.0f));
}

TEST(ShadowFit, TurningTheCameraKeepsTheTexelSize) {
    const float texel =
        fit_shadow(view_from({0, 7, -12}, 0, 30), kSun, kDistance, kMapSize).texel_world;
    EXPECT_GT(texel, 0.0f);
    EXPECT_LT(texel, 0.2f); // fine enough for a voxel character's shadow
    for (float yaw : {13.0f, 90.0f, 211.5f})
        for (float pitch : {5.0f, 30.0f, 62.0f})
            EXPECT_FLOAT_EQ(
                fit_shadow(view_from({0, 7, -12}, yaw, pitch), kSun, kDistance, kMapSize)
                    .texel_world,
                texel)
                << yaw << " " << pitch;
}

TEST(ShadowFit, MovingTheCameraMovesTheMapInWholeTexels) {
    // A point of the world keeps its place within its texel wherever the camera goes, so the
    // edges drawn from the map stay put.
    const Vec3 q{1.3f, 0.2f, 4.7f};
    const Vec3 first =
        in_map(fit_shadow(view_from({0, 7, -12}, 0, 30), kSun, kDistance, kMapSize), q);
    for (int i = 1; i < 40; ++i) {
        const Vec3 camera{0.037f * float(i), 7.0f + 0.011f * float(i), -12.0f + 0.053f * float(i)};
        const Vec3 t = in_map(fit_shadow(view_from(camera, 0, 30), kSun, kDistance, kMapSize), q);
        for (int axis = 0; axis < 2; ++axis) {
            float shift = t[axis] - first[axis];
            EXPECT_NEAR(shift, std::round(shift), 0.02f) << "step " << i << " axis " << axis;
        }
    }
}

} // namespace
