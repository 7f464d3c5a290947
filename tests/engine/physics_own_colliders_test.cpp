// A character controller and the other colliders of its own object and its children: it neither
// pushes itself out of them, nor is blocked by them, nor hears of them.
#include "physics_fixture.h"

using namespace physics_testing;

namespace {

struct OwnColliderCase {
    const char* name;
    bool on_child;
};

class OwnColliders : public PhysicsTest, public ::testing::WithParamInterface<OwnColliderCase> {
protected:
    // A player standing on the ground with a box of its own: overlapping the capsule on its
    // object, or a small one on a child at its hand.
    CharacterController* player() {
        ground(0.0f);
        CharacterController* cc = character("player", Vec3(0.0f, 0.05f, 0.0f));
        Object& self = cc->object();
        if (GetParam().on_child) {
            Object* hand = scene().create_object("hand", &self.transform());
            hand->transform().set_local_position(Vec3(0.8f, 1.0f, 0.0f));
            hand->add_component<BoxCollider>()->size = Vec3(0.4f);
        } else {
            auto* box = self.add_component<BoxCollider>();
            box->size = Vec3(1.0f, 2.0f, 1.0f);
            box->center = Vec3(0.0f, 1.0f, 0.0f);
        }
        log = log_on(self);
        return cc;
    }
    void walk(CharacterController* cc, const Vec3& velocity, int n) {
        for (int i = 0; i < n; ++i) {
            float dt = e.delta_time();
            cc->move(Vec3(velocity.x * dt, -0.1f, velocity.z * dt));
            e.frame();
        }
    }
    ContactLog* log = nullptr;
};

} // namespace

TEST_P(OwnColliders, StandsStillWhenNothingIsAsked) {
    CharacterController* cc = player();
    walk(cc, Vec3(0.0f), 50); // one second
    Vec3 feet = cc->transform().position();
    EXPECT_NEAR(feet.x, 0.0f, 1e-4f);
    EXPECT_NEAR(feet.z, 0.0f, 1e-4f);
    EXPECT_NEAR(feet.y, cc->skin_width, 0.005f);
    EXPECT_TRUE(cc->is_grounded());
    // Neither the sensor nor the sweeps met the character's own box.
    EXPECT_EQ(log->count("trigger player"), 0);
    EXPECT_EQ(log->count("collision player"), 0);
    EXPECT_EQ(log->count("hit player"), 0);
    EXPECT_EQ(log->count("hit hand"), 0);
}

TEST_P(OwnColliders, WalksAsAskedAndStillMeetsOthers) {
    CharacterController* cc = player();
    static_box("wall", Vec3(4.0f, 1.5f, 0.0f), Vec3(1.0f, 3.0f, 4.0f)); // its face at x = 3.5
    walk(cc, Vec3(2.0f, 0.0f, 0.0f), 50);
    Vec3 feet = cc->transform().position();
    EXPECT_NEAR(feet.x, 2.0f, 0.01f);
    EXPECT_NEAR(feet.z, 0.0f, 1e-4f);
    walk(cc, Vec3(2.0f, 0.0f, 0.0f), 50);
    EXPECT_NEAR(cc->transform().position().x, 3.5f - cc->radius, 0.05f);
    EXPECT_GT(log->count("hit wall"), 0);
    EXPECT_EQ(log->count("hit player"), 0);
    EXPECT_EQ(log->count("hit hand"), 0);
}

TEST_P(OwnColliders, OthersStillCollideWithTheCharactersColliders) {
    CharacterController* cc = player();
    walk(cc, Vec3(0.0f), 5);
    // A loose box dropped on the character's hand, or on its own box, rests there.
    bool hand = GetParam().on_child;
    Object* falling = body_box("falling", Vec3(hand ? 0.8f : 0.0f, 4.0f, 0.0f), Vec3(0.2f));
    walk(cc, Vec3(0.0f), 100);
    EXPECT_NEAR(falling->transform().position().y, hand ? 1.3f : 2.15f, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Physics, OwnColliders,
                         ::testing::Values(OwnColliderCase{"on_its_object", false},
                                           OwnColliderCase{"on_a_child", true}),
                         [](const auto& info) { return std::string(info.param.name); });
