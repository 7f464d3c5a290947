// The volumes drawing culls against: which shadow casters can shade what a camera sees, and which
// boxes the camera's near plane may cut open.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/math/types.h"
#include "engine/render/view_volume.h"

using namespace engine;

namespace {

// A camera at the origin looking along +z, 60 degrees high, 16:9, from 0.1 to 100.
Mat4 camera() {
    const Mat4 view = glm::lookAtLH(Vec3(0.0f), Vec3(0, 0, 1), Vec3(0, 1, 0));
    return glm::perspectiveLH_NO(glm::radians(60.0f), 16.0f / 9.0f, 0.1f, 100.0f) * view;
}

Mat4 box(Vec3 centre, Vec3 size) {
    return glm::scale(glm::translate(Mat4(1.0f), centre), size);
}

TEST(ViewVolume, ACasterIsKeptWhenMovingAlongTheLightBringsItIntoView) {
    const Frustum seen(camera());
    const Vec3 down(0, -1, 0), forward_down = glm::normalize(Vec3(0, -1, 1));
    struct Case {
        const char* what;
        Vec3 centre;
        Vec3 light;
        bool kept;
    };
    const Case cases[] = {
        {"in view", {0, 0, 20}, down, true},
        {"above the view, the sun overhead", {0, 50, 20}, down, true},
        {"below the view", {0, -50, 20}, down, false},
        {"beside the view", {-60, 0, 20}, down, false},
        {"behind the camera, the sun overhead", {0, 40, -20}, down, false},
        {"behind and above the camera, the sun behind it", {0, 40, -20}, forward_down, true},
        {"behind and low, the sun behind it", {0, 10, -20}, forward_down, false},
        {"beyond the far plane", {0, 0, 130}, down, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(!seen.outside_swept(c.centre, 1.0f, c.light), c.kept) << c.what;
    // The sphere's size counts: a big one beside the view reaches into it.
    EXPECT_FALSE(seen.outside_swept({-60, 0, 20}, 40.0f, down));
}

TEST(ViewVolume, TheNearPlaneMayCutOnlyBoxesThatReachIt) {
    const NearPlane near_plane(camera());
    struct Case {
        const char* what;
        Mat4 matrix;
        bool cut;
    };
    const Case cases[] = {
        {"around the camera", box({0, 0, 0}, {10, 10, 10}), true},
        {"across the near plane", box({0, 0, 0.3f}, {1, 1, 1}), true},
        {"mirrored around the camera", box({0, 0, 0}, {-4, 4, 4}), true},
        {"ahead", box({0, 0, 5}, {1, 1, 1}), false},
        // A wide flat ground under the camera: its sphere holds the camera, the box does not.
        {"a ground below", box({0, -9.5f, 0}, {40, 1, 40}), false},
        {"flat to nothing", box({0, 0, 0}, {1, 0, 1}), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(near_plane.may_meet_box(c.matrix), c.cut) << c.what;
    EXPECT_TRUE(near_plane.may_meet({0, 0, 0.5f}, 0.5f));
    EXPECT_FALSE(near_plane.may_meet({0, 0, 5}, 1.0f));
}

// Turned then stretched, a box's corners lie on the sphere; stretched then turned (sheared, as
// under a parent scaled unevenly) its axes are askew and its longest diagonal sets the radius.
TEST(ViewVolume, ABoxsSphereHoldsItsCornersSheared) {
    const Vec3 axis = glm::normalize(Vec3(1, 1, 0));
    const Mat4 turned = glm::rotate(Mat4(1.0f), 0.7f, axis) * box({0, 0, 0}, {2, 4, 6});
    const Mat4 sheared = glm::rotate(box({1, 2, 3}, {2, 4, 6}), 0.7f, axis);
    for (const Mat4& m : {turned, sheared}) {
        const float radius = box_bounding_radius(m);
        float farthest = 0.0f;
        for (float x : {-0.5f, 0.5f})
            for (float y : {-0.5f, 0.5f})
                for (float z : {-0.5f, 0.5f})
                    farthest =
                        std::max(farthest, glm::length(Vec3(m * Vec4(x, y, z, 1)) - Vec3(m[3])));
        EXPECT_NEAR(radius, farthest, 1e-4f);
    }
    EXPECT_NEAR(box_bounding_radius(turned), 0.5f * std::sqrt(4.0f + 16.0f + 36.0f), 1e-4f);
}

} // namespace
