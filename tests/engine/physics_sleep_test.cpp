// Resting bodies sleep, a character walking past does not wake them, and one resting on a
// character falls when the character walks away from under it.
#include "physics_fixture.h"

using namespace physics_testing;

namespace {

class Sleep : public PhysicsTest {
protected:
    Sleep() { ground(0.0f); }
    void walk(CharacterController* cc, const Vec3& velocity, int n) {
        for (int i = 0; i < n; ++i) {
            float dt = e.delta_time();
            cc->move(Vec3(velocity.x * dt, -0.1f, velocity.z * dt));
            e.frame();
        }
    }
};

} // namespace

TEST_F(Sleep, APassingCharacterLeavesRestingBodiesAsleep) {
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 5; ++i)
        bodies.push_back(body_box("crate", Vec3(float(i), 0.15f, 0.68f), Vec3(0.3f))
                             ->get_component<Rigidbody>());
    CharacterController* cc = character("player", Vec3(-2.0f, 0.05f, 0.0f));
    walk(cc, Vec3(0.0f), 150);
    for (Rigidbody* b : bodies)
        ASSERT_TRUE(b->is_sleeping());
    // Along the row, within a capsule's reach of the crates' bounds but never touching them.
    walk(cc, Vec3(2.0f, 0.0f, 0.0f), 150);
    EXPECT_GT(cc->transform().position().x, 3.9f);
    for (Rigidbody* b : bodies) {
        EXPECT_TRUE(b->is_sleeping());
        EXPECT_NEAR(b->transform().position().z, 0.68f, 1e-4f);
    }
}

TEST_F(Sleep, ABodyOnACharactersHeadFallsWhenItWalksAway) {
    CharacterController* cc = character("player", Vec3(0.0f, 0.05f, 0.0f));
    Object* hat = body_box("hat", Vec3(0.0f, 3.0f, 0.0f), Vec3(0.3f));
    walk(cc, Vec3(0.0f), 200);
    ASSERT_TRUE(hat->get_component<Rigidbody>()->is_sleeping());
    ASSERT_GT(hat->transform().position().y, 2.0f);
    walk(cc, Vec3(3.0f, 0.0f, 0.0f), 60);
    EXPECT_NEAR(hat->transform().position().y, 0.15f, 0.02f);
}

TEST_F(Sleep, ABodySleepsAfterItsOwnDelayAtRest) {
    // Dropped from a hair above the ground: at rest almost at once.
    struct Case {
        float delay;
        float asleep_by; // seconds
        float awake_at;
    };
    for (Case c : {Case{2.0f, 2.4f, 1.6f}, Case{0.5f, 0.9f, 0.3f}}) {
        Object* o = body_box("crate", Vec3(0, 0.2f, 0), Vec3(0.4f));
        auto* body = o->get_component<Rigidbody>();
        body->sleep_delay = c.delay;
        float start = e.time();
        bool awake_then = false;
        while (e.time() - start < c.asleep_by) {
            e.frame();
            if (std::abs(e.time() - start - c.awake_at) < 0.011f)
                awake_then = !body->is_sleeping();
        }
        EXPECT_TRUE(awake_then) << c.delay;
        EXPECT_TRUE(body->is_sleeping()) << c.delay;
        EXPECT_NEAR(o->transform().position().y, 0.2f, 0.02f) << "resting on the ground";
        scene().destroy_immediate(*o);
    }
}
