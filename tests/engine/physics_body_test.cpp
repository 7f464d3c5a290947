// Rigid bodies with the simulation running: resting, forces, explosions, gravity, teleports,
// removal.
#include "physics_fixture.h"

using namespace physics_testing;

TEST_F(PhysicsTest, BoxFallsAndRestsOnTheGround) {
    ground(0.0f);
    Object* box = body_box("box", Vec3(0.0f, 3.0f, 0.0f), Vec3(1.0f));
    frames(200);
    EXPECT_NEAR(box->transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(box->transform().position().x, 0.0f, 1e-3f);
    EXPECT_LT(glm::length(box->get_component<Rigidbody>()->velocity()), 0.05f);
}
