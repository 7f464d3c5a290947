// A controller's capsule cast answered directly against Bullet's own cast of the same: where the
// direct answer is given, the hit (or its absence), fraction, normal and point agree; where the
// plain answer does not hold, it declines and leaves the callback untouched. And a capsule said
// to be plainly apart from an object is one Bullet's contact test finds not pressed into it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/physics/direct_casts.h"

namespace {

using engine::physics_detail::cast_directly;
using engine::physics_detail::plainly_apart;

enum class Other { Box, Capsule };

struct Case {
    const char* name;
    Other other;
    btVector3 size;     // a box's half size; a capsule's radius in x and half height in y
    btVector3 centre;   // the other object's
    float yaw;          // about the world's up axis
    float tilt;         // about x: any makes the top no longer flat, the capsule no longer upright
    btVector3 from, to; // the cast capsule's centres (radius 0.5, height 2, as a controller's)
    bool answered;      // the direct cast applies
};

// The arena's floor: 40 by 1.125 by 40, its top at 0.
const btVector3 kFloor(20.0f, 0.5625f, 20.0f);
const btVector3 kFloorCentre(0.0f, -0.5625f, 0.0f);
const btVector3 kCrate(0.6f, 0.4f, 0.8f);
const btVector3 kFighter(0.5f, 0.5f, 0.0f);
const btVector3 kOrigin(0.0f, 0.0f, 0.0f);
const btVector3 kStanding(0.0f, 1.0f, 0.0f);

// clang-format off
const Case kCases[] = {
    {"resting a skin above, falling a frame", Other::Box, kFloor, kFloorCentre, 0, 0, {1, 1.02f, 2}, {1, 0.9f, 2}, true},
    {"landing from high", Other::Box, kFloor, kFloorCentre, 0, 0, {-3, 4, 5}, {-3, 0.5f, 5}, true},
    {"falling short of the ground", Other::Box, kFloor, kFloorCentre, 0, 0, {0, 3, 0}, {0, 2, 0}, true},
    {"reaching it at the very end", Other::Box, kFloor, kFloorCentre, 0, 0, {0, 2, 0}, {0, 1, 0}, true},
    {"walking downhill onto it", Other::Box, kFloor, kFloorCentre, 0, 0, {0, 1.3f, 0}, {0.4f, 0.8f, -0.3f}, true},
    {"walking along it", Other::Box, kFloor, kFloorCentre, 0, 0, {0, 1.02f, 0}, {0.3f, 1.02f, 0.1f}, true},
    {"rising off it", Other::Box, kFloor, kFloorCentre, 0, 0, {0, 1.02f, 0}, {0, 1.5f, 0}, true},
    {"a crate turned about the up axis", Other::Box, kCrate, kOrigin, 0.7f, 0, {0.1f, 2, 0.2f}, {0.1f, 1, 0.2f}, true},
    {"over a crate's rounded edge", Other::Box, kCrate, kOrigin, 0, 0, {0.59f, 2, 0}, {0.59f, 1, 0}, false},
    {"leaving the top", Other::Box, kFloor, kFloorCentre, 0, 0, {19.9f, 1.2f, 0}, {20.5f, 0.9f, 0}, false},
    {"within a millimetre of it", Other::Box, kFloor, kFloorCentre, 0, 0, {0, 1.0005f, 0}, {0, 0.9f, 0}, false},
    {"sunk into it", Other::Box, kFloor, kFloorCentre, 0, 0, {0, 0.9f, 0}, {0, 0.8f, 0}, false},
    {"a tilted box", Other::Box, kFloor, kFloorCentre, 0, 0.2f, {0, 3, 0}, {0, 1, 0}, false},
    {"walking past a fighter", Other::Capsule, kFighter, kStanding, 0, 0, {-1, 1.02f, 1.1f}, {1, 1.0f, 1.1f}, true},
    {"walking away from one close by", Other::Capsule, kFighter, kStanding, 0, 0, {1.05f, 1.02f, 0}, {1.3f, 1.0f, 0}, true},
    {"falling past one's side", Other::Capsule, kFighter, kStanding, 0, 0, {1.1f, 4, 0}, {1.1f, 1, 0}, true},
    {"high above one, crossing", Other::Capsule, kFighter, kStanding, 0, 0, {-1, 3.2f, 0}, {1, 3.2f, 0}, true},
    {"walking into a fighter", Other::Capsule, kFighter, kStanding, 0, 0, {-2, 1.02f, 0.3f}, {0, 1.0f, 0.3f}, false},
    {"grazing one within the contact distance", Other::Capsule, kFighter, kStanding, 0, 0, {-1, 1, 1.0015f}, {1, 1, 1.0015f}, false},
    {"dropping onto one's head", Other::Capsule, kFighter, kStanding, 0, 0, {0.2f, 4, 0}, {0.2f, 2, 0}, false},
    {"a toppled capsule", Other::Capsule, kFighter, kStanding, 0, 1.0f, {-1, 1.02f, 1.6f}, {1, 1.0f, 1.6f}, false},
};
// clang-format on

struct Outcome {
    bool hit = false;
    btScalar fraction = 1.0f;
    btVector3 normal{0, 0, 0};
    btVector3 point{0, 0, 0};
};

Outcome outcome(const btCollisionWorld::ClosestConvexResultCallback& cb) {
    return Outcome{cb.hasHit(), cb.m_closestHitFraction, cb.m_hitNormalWorld, cb.m_hitPointWorld};
}

std::unique_ptr<btConvexShape> make_other(const Case& c) {
    if (c.other == Other::Capsule)
        return std::make_unique<btCapsuleShape>(c.size.x(), 2.0f * c.size.y());
    auto box = std::make_unique<btBoxShape>(c.size);
    box->setMargin(std::min(0.04f, 0.2f * c.size.y()));
    return box;
}

class DirectCasts : public testing::TestWithParam<Case> {};

TEST_P(DirectCasts, AgreeWithBulletsCastOrDecline) {
    const Case& c = GetParam();
    btCapsuleShape capsule(0.5f, 1.0f);
    std::unique_ptr<btConvexShape> shape = make_other(c);
    btCollisionObject other;
    other.setCollisionShape(shape.get());
    btQuaternion turn(btVector3(0, 1, 0), c.yaw);
    if (c.tilt != 0.0f)
        turn = turn * btQuaternion(btVector3(1, 0, 0), c.tilt);
    other.setWorldTransform(btTransform(turn, c.centre));
    btTransform from(btQuaternion::getIdentity(), c.from), to(btQuaternion::getIdentity(), c.to);

    btCollisionWorld::ClosestConvexResultCallback direct(c.from, c.to);
    bool answered = cast_directly(capsule, from, to, other, direct);
    ASSERT_EQ(answered, c.answered) << c.name;
    if (!answered) {
        EXPECT_FALSE(direct.hasHit()) << c.name;
        return;
    }
    btCollisionWorld::ClosestConvexResultCallback bullet(c.from, c.to);
    btCollisionWorld::objectQuerySingle(&capsule, from, to, &other, shape.get(),
                                        other.getWorldTransform(), bullet, 0.0f);
    Outcome want = outcome(bullet), got = outcome(direct);
    ASSERT_EQ(got.hit, want.hit) << c.name;
    if (!want.hit)
        return;
    EXPECT_NEAR(got.fraction, want.fraction, 1e-4f) << c.name;
    EXPECT_EQ(direct.m_hitCollisionObject, &other) << c.name;
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(got.normal[i], want.normal[i], 1e-4f) << c.name;
        EXPECT_NEAR(got.point[i], want.point[i], 1e-3f) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Physics, DirectCasts, testing::ValuesIn(kCases));

struct Placed {
    const char* name;
    Other other;
    btVector3 size, centre;
    float tilt;
    btVector3 at; // the capsule's centre
    bool apart;
};

// clang-format off
const Placed kPlaced[] = {
    {"a skin above the floor", Other::Box, kFloor, kFloorCentre, 0, {2, 1.02f, -3}, true},
    {"just resting on the floor", Other::Box, kFloor, kFloorCentre, 0, {2, 1.0f, -3}, false},
    {"sunk into the floor", Other::Box, kFloor, kFloorCentre, 0, {2, 0.95f, -3}, false},
    {"over a crate's rounded edge", Other::Box, kCrate, kOrigin, 0, {0.59f, 1.45f, 0}, false},
    {"beside a fighter", Other::Capsule, kFighter, kStanding, 0, {0.7f, 1.0f, 0.75f}, true},
    {"shoulder to shoulder", Other::Capsule, kFighter, kStanding, 0, {0.99f, 1.0f, 0}, false},
    {"beside a toppled capsule", Other::Capsule, kFighter, kStanding, 1.0f, {1.5f, 1.0f, 0}, false},
};
// clang-format on

class PlainlyApart : public testing::TestWithParam<Placed> {};

TEST_P(PlainlyApart, OnlyWhereBulletFindsNoPenetration) {
    const Placed& c = GetParam();
    btCapsuleShape capsule(0.5f, 1.0f);
    Case as_case{c.name, c.other, c.size, c.centre, 0, c.tilt, c.at, c.at, false};
    std::unique_ptr<btConvexShape> shape = make_other(as_case);
    btCollisionObject other, probe;
    other.setCollisionShape(shape.get());
    other.setWorldTransform(btTransform(btQuaternion(btVector3(1, 0, 0), c.tilt), c.centre));
    probe.setCollisionShape(&capsule);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), c.at));
    EXPECT_EQ(plainly_apart(capsule, probe.getWorldTransform(), other), c.apart) << c.name;

    struct Deepest : btCollisionWorld::ContactResultCallback {
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                                 const btCollisionObjectWrapper*, int, int) override {
            deepest = std::min(deepest, cp.getDistance());
            return 0;
        }
        btScalar deepest = 1.0f;
    } contacts;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &config);
    world.contactPairTest(&probe, &other, contacts);
    if (c.apart) {
        EXPECT_GT(contacts.deepest, 0.0f) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Physics, PlainlyApart, testing::ValuesIn(kPlaced));

TEST(DirectCastsOther, DeclineOtherShapesAndKeepACloserHit) {
    btSphereShape sphere(0.5f);
    btBoxShape shape(kFloor);
    btCollisionObject box;
    box.setCollisionShape(&shape);
    box.setWorldTransform(btTransform(btQuaternion::getIdentity(), kFloorCentre));
    btVector3 a(0, 2, 0), b(0, 0, 0);
    btTransform from(btQuaternion::getIdentity(), a), to(btQuaternion::getIdentity(), b);
    btCollisionWorld::ClosestConvexResultCallback cb(a, b);
    EXPECT_FALSE(cast_directly(sphere, from, to, box, cb));
    btCollisionObject ball;
    ball.setCollisionShape(&sphere);
    btCapsuleShape capsule(0.5f, 1.0f);
    EXPECT_FALSE(cast_directly(capsule, from, to, ball, cb));

    // A closer hit already found by another object's cast stands.
    cb.m_closestHitFraction = 0.1f;
    EXPECT_TRUE(cast_directly(capsule, from, to, box, cb));
    EXPECT_FLOAT_EQ(cb.m_closestHitFraction, 0.1f);
    EXPECT_EQ(cb.m_hitCollisionObject, nullptr);
}

} // namespace
