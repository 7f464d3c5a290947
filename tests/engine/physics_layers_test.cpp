// Collision layers: pairs of layers that never collide (in code and from a scene's PhysicsLayers),
// what controllers and queries make of them, and bodies left without colliders.
#include "engine/physics/physics_layers.h"
#include "physics_fixture.h"
#include "support/recorder.h"
#include "support/temp_dir.h"

using namespace physics_testing;

namespace {

constexpr int kDebris = 1;

class Layers : public PhysicsTest {
protected:
    // A light cube of 0.3 that, lying flat on ground at 0, has its centre at 0.15; one stacked on
    // another has it at 0.45. The tests below tell stacking from passing through by these two
    // heights.
    Object* debris(const std::string& name, const Vec3& position, float size = 0.3f) {
        Object* o = body_box(name, position, Vec3(size), 0.1f);
        o->get_component<BoxCollider>()->layer = kDebris;
        return o;
    }
    void capture_errors() {
        // Replaces the engine's sink and keeps errors alone, so the size of `logged` counts
        // errors. Each message is copied because the view need not outlive the call.
        e.log().set_sink([this](LogLevel level, std::string_view m) {
            if (level == LogLevel::Error)
                logged.emplace_back(m);
        });
    }
    std::vector<std::string> logged;
};

} // namespace

TEST_F(Layers, AllLayersCollideUntilToldOtherwise) {
    EXPECT_TRUE(world().layers_collide(0, 0));
    EXPECT_TRUE(world().layers_collide(1, 31));
    // One call covers both orders of the pair and leaves each layer's collision with itself as it
    // was. The later call names the layers the other way round to undo it.
    world().set_layers_collide(1, 3, false);
    EXPECT_FALSE(world().layers_collide(1, 3));
    EXPECT_FALSE(world().layers_collide(3, 1));
    EXPECT_TRUE(world().layers_collide(1, 1));
    world().set_layers_collide(3, 1, true);
    EXPECT_TRUE(world().layers_collide(1, 3));
}

TEST_F(Layers, DebrisFallsThroughDebrisButLandsOnTheGround) {
    // A layer can be told to ignore itself; the ground is on another layer and still holds the
    // debris up.
    world().set_layers_collide(kDebris, kDebris, false);
    ContactLog* floor = log_on(*ground(0.0f));
    Object* low = debris("low", Vec3(0.0f, 0.5f, 0.0f));
    // Almost straight above the low box, so without the ignored pair it would land on it.
    Object* high = debris("high", Vec3(0.05f, 1.5f, 0.0f));
    ContactLog* lowlog = log_on(*low);
    ContactLog* highlog = log_on(*high);
    frames(150);
    EXPECT_NEAR(low->transform().position().y, 0.15f, 0.02f);
    EXPECT_NEAR(high->transform().position().y, 0.15f, 0.02f); // inside the other, not on it
    EXPECT_EQ(lowlog->lines, std::vector<std::string>{"collision ground"});
    EXPECT_EQ(highlog->lines, std::vector<std::string>{"collision ground"});
    EXPECT_EQ(floor->count("collision low") + floor->count("collision high"), 2);
    // The two boxes never became a broadphase pair: only each box with the ground is left.
    EXPECT_EQ(world().broadphase_pair_count(), 2u);
}

// The counterpart of the test above with the table untouched: the high box rests at 0.3 + 0.15 =
// 0.45, which shows that the ignored pair made the difference there.
TEST_F(Layers, WithoutTheIgnoreDebrisStacks) {
    ground(0.0f);
    debris("low", Vec3(0.0f, 0.5f, 0.0f));
    Object* high = debris("high", Vec3(0.05f, 1.5f, 0.0f));
    frames(150);
    EXPECT_NEAR(high->transform().position().y, 0.45f, 0.03f);
}

TEST_F(Layers, IgnoredLayersMakeNoContactOrTriggerEvents) {
    // The ball is on layer 2, slab and zone on layer 3, so one entry has to silence both a solid
    // contact and a trigger.
    world().set_layers_collide(2, 3, false);
    Object* slab = static_box("slab", Vec3(0.0f, 0.0f, 0.0f), Vec3(4.0f, 0.5f, 4.0f));
    slab->get_component<BoxCollider>()->layer = 3;
    Object* zone = static_box("zone", Vec3(0.0f, -3.0f, 0.0f), Vec3(4.0f, 1.0f, 4.0f), true);
    zone->get_component<BoxCollider>()->layer = 3;
    ContactLog* slablog = log_on(*slab);
    ContactLog* zonelog = log_on(*zone);
    Object* ball = make("ball", Vec3(0.0f, 2.0f, 0.0f));
    ball->add_component<SphereCollider>()->layer = 2;
    ball->add_component<Rigidbody>();
    ContactLog* balllog = log_on(*ball);
    frames(100);
    // The zone's underside is at -3.5, so at -5 the ball has had the chance to touch both.
    EXPECT_LT(ball->transform().position().y, -5.0f); // through the slab and the zone
    EXPECT_TRUE(slablog->lines.empty());
    EXPECT_TRUE(zonelog->lines.empty());
    EXPECT_TRUE(balllog->lines.empty());
}

TEST_F(Layers, ChangingTheTableLetsRestingBodiesThroughAndBack) {
    ground(0.0f);
    // The boxes start exactly at their resting heights, so the stack settles without a fall.
    Object* low = debris("low", Vec3(0.0f, 0.15f, 0.0f));
    Object* high = debris("high", Vec3(0.0f, 0.45f, 0.0f));
    ContactLog* highlog = log_on(*high);
    frames(100); // a small stack, asleep by now
    // The rest of the test means nothing unless the stack stood and its contact was told once.
    ASSERT_NEAR(high->transform().position().y, 0.45f, 0.03f);
    ASSERT_EQ(highlog->count("collision low"), 1);
    world().set_layers_collide(kDebris, kDebris, false);
    // A sleeping body is not moved by the simulation, so the upper box is woken to make it fall
    // into the lower one.
    high->get_component<Rigidbody>()->wake_up();
    frames(60);
    EXPECT_NEAR(high->transform().position().y, 0.15f, 0.02f);
    EXPECT_NEAR(low->transform().position().y, 0.15f, 0.02f);
    // Back on: the two overlap and are pushed apart, and they begin touching again.
    world().set_layers_collide(kDebris, kDebris, true);
    frames(60);
    // The boxes shared almost the same place; centres about one width of 0.3 apart show that they
    // were pushed out of each other.
    EXPECT_GT(glm::length(high->transform().position() - low->transform().position()), 0.25f);
    // Ignoring the pair ended the first contact, so touching again counts as a new beginning.
    EXPECT_EQ(highlog->count("collision low"), 2);
}

TEST_F(Layers, ControllersAreBlockedOnlyByLayersTheirsCollidesWith) {
    world().set_layers_collide(2, 3, false);
    ground(0.0f);
    // The wall spans x from 1.5 to 2.5 and z from -2 to 2. The ghost walks straight at it, while
    // the walker at z = 3 passes beside it.
    Object* glass = static_box("glass", Vec3(2.0f, 1.5f, 0.0f), Vec3(1.0f, 3.0f, 4.0f));
    glass->get_component<BoxCollider>()->layer = 3;
    CharacterController* ghost = character("ghost", Vec3(0.0f, 0.05f, 0.0f));
    ghost->layer = 2;
    CharacterController* walker = character("walker", Vec3(0.0f, 0.05f, 3.0f));
    ContactLog* ghostlog = log_on(ghost->object());
    for (int i = 0; i < 60; ++i) {
        ghost->move(Vec3(0.1f, -0.1f, 0.0f));
        walker->move(Vec3(0.1f, -0.1f, 0.0f));
        e.frame();
    }
    EXPECT_GT(ghost->transform().position().x, 5.0f);
    // The controller passes without a hit, and no contact or trigger event may be made for the
    // pair either.
    EXPECT_EQ(ghostlog->count("hit glass"), 0);
    EXPECT_EQ(ghostlog->count("trigger glass") + ghostlog->count("collision glass"), 0);
    // Layer 0 collides with 3: the wall is out of the way only at z = 3 (its side ends at 2).
    EXPECT_GT(walker->transform().position().x, 5.0f);
    // The walker now starts in front of the wall. Thirty moves of 0.1 would take it to x = 3, so
    // stopping a radius short of the face at 1.5 proves the block.
    walker->transform().set_position(Vec3(0.0f, 0.05f, 0.0f));
    for (int i = 0; i < 30; ++i) {
        walker->move(Vec3(0.1f, -0.1f, 0.0f));
        e.frame();
    }
    EXPECT_NEAR(walker->transform().position().x, 1.5f - walker->radius, 0.05f);
}

TEST_F(Layers, QueriesSeeTheLayersAskedFor) {
    Object* a = static_box("a", Vec3(2.0f, 0.0f, 0.0f), Vec3(1.0f));
    Object* b = static_box("b", Vec3(4.0f, 0.0f, 0.0f), Vec3(1.0f));
    b->get_component<BoxCollider>()->layer = 5;
    // Queries take a mask with one bit per layer: bit 5 set alone selects layer 5.
    uint32_t only5 = 1u << 5;
    // No frame has run yet, so the queries must find colliders as they were just placed.
    auto all = world().box_sweep_all(Vec3(0.0f), Vec3(0.2f), quat_identity(), Vec3(1, 0, 0), 10.0f);
    ASSERT_EQ(all.size(), 2u);
    auto fives = world().box_sweep_all(Vec3(0.0f), Vec3(0.2f), quat_identity(), Vec3(1, 0, 0),
                                       10.0f, false, only5);
    ASSERT_EQ(fives.size(), 1u);
    EXPECT_EQ(fives[0].object, b);
    // Box a stands nearer but is not on layer 5, so the ray has to go on to b. The same ray
    // without a mask, below, stops at a.
    auto ray = world().raycast(Vec3(0.0f), Vec3(1, 0, 0), 10.0f, false, only5);
    ASSERT_TRUE(ray.has_value());
    EXPECT_EQ(ray->object, b);
    auto ray_all = world().raycast(Vec3(0.0f), Vec3(1, 0, 0), 10.0f);
    ASSERT_TRUE(ray_all.has_value());
    EXPECT_EQ(ray_all->object, a);
    // The box asked about lies inside a, so an empty result can only come from the mask.
    EXPECT_TRUE(
        world().overlap_box(Vec3(2.0f, 0, 0), Vec3(0.2f), quat_identity(), false, only5).empty());
}

TEST_F(Layers, OutOfRangeLayersAreLoggedAndClamped) {
    capture_errors();
    // A valid entry at the top of the range. It logs nothing and later shows where a clamped layer
    // ends up.
    world().set_layers_collide(31, 31, false);
    world().set_layers_collide(-1, 40, false); // changes nothing
    // Both numbers of the bad pair are out of range, yet the call logs one error.
    EXPECT_EQ(logged.size(), 1u);
    ground(0.0f);
    Object* box = body_box("box", Vec3(0.0f, 0.5f, 0.0f), Vec3(0.3f));
    box->get_component<BoxCollider>()->layer = 40; // taken as 31
    Object* other = body_box("other", Vec3(0.05f, 1.5f, 0.0f), Vec3(0.3f));
    other->get_component<BoxCollider>()->layer = 31;
    frames(100);
    // The bad layer is told once, not on each of the 100 frames: one error from the table and one
    // from the collider.
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_NE(logged[1].find("\"box\": layer 40 is outside 0..31"), std::string::npos);
    // Resting at 0.15 means it sank into the first box. Had layer 40 become anything but 31, the
    // pair would collide and this one would stand at 0.45.
    EXPECT_NEAR(other->transform().position().y, 0.15f, 0.02f); // 31 with 31 ignored
}

TEST_F(Layers, ABodyWhoseCollidersAreGoneFallsThroughEverythingAndKeepsItsVelocity) {
    ground(0.0f);
    Object* box = body_box("box", Vec3(0.0f, 0.15f, 0.0f), Vec3(0.3f));
    ContactLog* boxlog = log_on(*box);
    ContactLog* floorlog = log_on(*scene().find("ground"));
    frames(60);
    ASSERT_EQ(boxlog->count("collision ground"), 1);
    ASSERT_EQ(world().broadphase_pair_count(), 1u);
    // This destruction is deferred, so the box still rests on the ground until the coming frame
    // ends.
    scene().destroy(*box->get_component<BoxCollider>());
    auto* body = box->get_component<Rigidbody>();
    frames(1); // the collider goes at the end of this frame
    // Set after the collider has gone, so friction with the ground cannot slow it.
    body->set_velocity(Vec3(2.0f, 0.0f, 0.0f));
    float y0 = box->transform().position().y;
    // Steps the world directly, so that exactly 50 * 0.02 = 1 s passes and the results can be
    // worked out: 2 units sideways and a fall speed of 9.81.
    steps(50); // one second
    EXPECT_NEAR(body->velocity().x, 2.0f, 1e-3f);
    EXPECT_NEAR(body->velocity().y, -9.81f, 0.05f);
    EXPECT_NEAR(box->transform().position().x, 2.0f, 0.01f);
    // The formula gives a drop of 4.905. Moving in steps differs a little from it: updating
    // velocity before position would give about 5.0, which the tolerance allows.
    EXPECT_NEAR(box->transform().position().y, y0 - 0.5f * 9.81f, 0.15f);
    // The pair with the ground has to go along with the collider, and passing through the ground
    // must add no event to either log.
    EXPECT_EQ(world().broadphase_pair_count(), 0u);
    EXPECT_EQ(boxlog->lines.size(), 1u);
    EXPECT_EQ(floorlog->lines.size(), 1u);
}

TEST(PhysicsLayersFile, IgnoresTheListedPairsAndRejectsBadOnes) {
    // Declared before the engine, so the directory outlives the engine that reads from it.
    testing_support::TempDir dir;
    // Maps the indexes given to open_scene to files: 0 is valid, 1 names a layer out of range, 2
    // has a pair with a single number.
    dir.write("scenes/build.json", R"({"0": "good.json", "1": "bad.json", "2": "short.json"})");
    dir.write("scenes/good.json", R"({"objects": [{"name": "World", "components": [
        {"class": "PhysicsLayers", "ignore": [[1, 1], [1, 3]]}]}]})");
    dir.write("scenes/bad.json", R"({"objects": [{"name": "World", "components": [
        {"class": "PhysicsLayers", "ignore": [[1, 32]]}]}]})");
    dir.write("scenes/short.json", R"({"objects": [{"name": "World", "components": [
        {"class": "PhysicsLayers", "ignore": [[1]]}]}]})");
    Engine e(testing_support::options_with_assets(dir.path()));
    e.log().set_sink([](LogLevel, std::string_view) {});
    e.open_scene(0);
    ASSERT_FALSE(e.scene().missing());
    EXPECT_FALSE(e.scene().physics().layers_collide(1, 1));
    // The file lists [1, 3]; asking for 3 with 1 shows that loading fills both orders.
    EXPECT_FALSE(e.scene().physics().layers_collide(3, 1));
    EXPECT_TRUE(e.scene().physics().layers_collide(1, 2));
    auto* layers = e.scene().find_component<PhysicsLayers>();
    ASSERT_NE(layers, nullptr);
    // The component keeps the pairs as the file lists them, in the same order.
    EXPECT_EQ(layers->ignore, (std::vector<LayerPair>{{1, 1}, {1, 3}}));
    // Layer 32 is the first past the end. A bad pair makes the whole scene count as missing, with
    // the reason in scene_error, and is not clamped as a collider's layer is.
    e.open_scene(1);
    EXPECT_TRUE(e.scene().missing());
    EXPECT_NE(e.scene_error().find("layer 32 is outside 0..31"), std::string::npos);
    e.open_scene(2);
    EXPECT_TRUE(e.scene().missing());
    EXPECT_NE(e.scene_error().find("expected a pair of layers"), std::string::npos);
}
