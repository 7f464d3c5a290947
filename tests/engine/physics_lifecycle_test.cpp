// The physics world over a scene's life: copies join with their fields, an unload leaves nothing,
// and the same seeded scene gives the same world.
#include "support/world_snapshot.h"

#include "physics_fixture.h"

using namespace physics_testing;

TEST_F(PhysicsTest, InstanceCopiesJoinWithTheirCopiedFields) {
    ground(0.0f);
    Object* original = make("crate", Vec3(0.0f, -50.0f, 0.0f));
    original->add_component<BoxCollider>()->size = Vec3(2.0f);
    // Kinematic bodies are not moved by gravity, so the original can wait at -50 and its height
    // can be compared exactly at the end.
    original->add_component<Rigidbody>()->is_kinematic = true; // stays put below the ground
    Object* copy = scene().instantiate(*original, Vec3(0.0f, 5.0f, 0.0f), quat_identity());
    // The copy took over the kinematic flag, so it has to be cleared or the copy would hang at 5.
    copy->get_component<Rigidbody>()->is_kinematic = false;
    frames(150);
    // Half the copied size of 2 gives a resting height of 1, so this also proves that the copied
    // size reached the physics.
    EXPECT_NEAR(copy->transform().position().y, 1.0f, 0.02f);
    EXPECT_EQ(original->transform().position().y, -50.0f);
}

TEST_F(PhysicsTest, SceneUnloadLeavesNothingBehind) {
    // Taken before anything is created, so the count after the unload must come back to it
    // exactly.
    size_t handles_before = e.handles().live_count();
    ground(0.0f);
    for (int i = 0; i < 20; ++i) {
        Object* b = body_box("b", Vec3(float(i % 5), 1.0f + float(i), 0.0f), Vec3(0.5f));
        Object* child = scene().create_object("part", &b->transform());
        child->transform().set_local_position(Vec3(0.0f, 0.5f, 0.0f));
        // Child colliders hang on each box, alternately trigger and solid, so the unload meets
        // both kinds as well as a character.
        child->add_component<SphereCollider>()->is_trigger = i % 2 == 0;
    }
    CharacterController* player = character("player", Vec3(8.0f, 0.0f, 0.0f));
    log_on(player->object());
    for (int i = 0; i < 30; ++i) {
        player->move(Vec3(0.05f, -0.2f, 0.0f));
        e.frame();
    }
    EXPECT_GT(world().collision_object_count(), 20u);
    // The scene is replaced in the midst of running contacts, with boxes still falling or
    // touching.
    e.open_scene(99); // no such scene: an empty one replaces it
    EXPECT_EQ(e.handles().live_count(), handles_before);
    EXPECT_EQ(world().collision_object_count(), 0u);
    // Stepping the empty world would bring out anything that still referred to the old objects.
    frames(2);
}

namespace {

// A seeded pile of boxes and a character wandering among them, its hash of poses.
std::string run_world(uint64_t seed) {
    EngineOptions options;
    options.seed = seed;
    // Each run has an engine of its own, so a second run can match the first only if the seed
    // decides everything.
    Engine e(options);
    Scene& scene = e.scene();
    // Places, sizes, masses and the walk all draw from this one generator, so adding or moving a
    // draw changes all that follow it.
    Random& random = e.random();
    Object* ground = scene.create_object("ground");
    ground->transform().set_position(Vec3(0.0f, -0.5f, 0.0f));
    ground->add_component<BoxCollider>()->size = Vec3(40.0f, 1.0f, 40.0f);
    for (int i = 0; i < 120; ++i) {
        Object* b = scene.create_object("b" + std::to_string(i));
        b->transform().set_position(
            Vec3(random.range(-3.0f, 3.0f), random.range(1.0f, 12.0f), random.range(-3.0f, 3.0f)));
        b->transform().set_euler_angles(
            Vec3(random.range(0.0f, 90.0f), random.range(0.0f, 90.0f), 0.0f));
        b->add_component<BoxCollider>()->size = Vec3(random.range(0.3f, 1.0f));
        b->add_component<Rigidbody>()->mass = random.range(0.5f, 3.0f);
    }
    Object* player = scene.create_object("player");
    player->transform().set_position(Vec3(-6.0f, 0.0f, 0.0f));
    auto* cc = player->add_component<CharacterController>();
    for (int f = 0; f < 200; ++f) {
        cc->move(Vec3(random.range(-0.1f, 0.15f), -0.2f, random.range(-0.1f, 0.1f)));
        // Happens at frames 0, 40, 80, 120 and 160. What the sweep finds decides which bodies are
        // pushed, so query results feed back into the simulation.
        if (f % 40 == 0) {
            auto hits = scene.physics().box_sweep_all(player->transform().position(), Vec3(0.5f),
                                                      quat_identity(), Vec3(1, 0, 0), 3.0f);
            // A hit on a collider without a body, such as the ground, has nothing to push.
            for (SweepHit& h : hits)
                if (h.rigidbody != nullptr)
                    h.rigidbody->add_explosion_force(250.0f, player->transform().position(), 2.5f);
        }
        e.frame();
    }
    return testing_support::world_snapshot(scene);
}

} // namespace

TEST(PhysicsDeterminism, SameSeedSameWorld) {
    std::string first = run_world(7);
    // Text is compared exactly, with no tolerance, so the smallest drift in the snapshot fails.
    EXPECT_EQ(first, run_world(7));
    // Guards against a snapshot that would be equal for any world.
    EXPECT_NE(first, run_world(8));
}
