// Box sweeps that collect every hit, overlap tests and ray casts.
#include "physics_fixture.h"

using namespace physics_testing;

namespace {

// Lays out a row of boxes along +x and checks what box sweeps, overlap tests and ray casts return
// for it. The fixture's constructor builds the same row for each test, `sweep` runs the standard
// query along it, and `names` turns hits into object names in the order given, so one comparison
// covers both which colliders were found and their order. The expected distances follow from the
// positions and sizes in the constructor, so moving a box means reworking the numbers below.
std::vector<std::string> names(const std::vector<SweepHit>& hits) {
    std::vector<std::string> out;
    for (const SweepHit& h : hits)
        out.push_back(h.collider->object().name);
    return out;
}

} // namespace

class BoxSweep : public PhysicsTest {
protected:
    BoxSweep() {
        // Along +x from the origin: one box overlapping the start, three ahead (listed out of
        // order), a trigger between them, one beyond the range and one off to the side.
        static_box("start", Vec3(0.3f, 0.0f, 0.0f), Vec3(0.5f));
        // Sizes are full edge lengths: this box spans x 5.5 to 6.5, and "near" spans 1.5 to 2.5.
        static_box("far", Vec3(6.0f, 0.0f, 0.0f), Vec3(1.0f));
        static_box("near", Vec3(2.0f, 0.0f, 0.0f), Vec3(1.0f));
        // The one box of the row with a Rigidbody; without gravity it keeps its place should the
        // world step.
        body_box("middle", Vec3(4.0f, 0.0f, 0.0f), Vec3(1.0f))
            ->get_component<Rigidbody>()
            ->use_gravity = false;
        static_box("zone", Vec3(3.0f, 0.0f, 0.0f), Vec3(0.5f), true);
        // Its near face at 11.5 lies past 8.5, where the front of the swept box stops.
        static_box("beyond", Vec3(12.0f, 0.0f, 0.0f), Vec3(1.0f));
        static_box("aside", Vec3(4.0f, 0.0f, 5.0f), Vec3(1.0f));
    }
    // The sweep takes half extents, unlike static_box: Vec3(0.5f) is a box 1 unit wide, from -0.5
    // to 0.5 at the start.
    std::vector<SweepHit> sweep(bool triggers = false) {
        return world().box_sweep_all(Vec3(0.0f), Vec3(0.5f), quat_identity(),
                                     Vec3(1.0f, 0.0f, 0.0f), 8.0f, triggers);
    }
};

TEST_F(BoxSweep, CollectsEveryColliderNearestFirstStartOverlapsAtZero) {
    std::vector<SweepHit> hits = sweep();
    EXPECT_EQ(names(hits), (std::vector<std::string>{"start", "near", "middle", "far"}));
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_EQ(hits[0].distance, 0.0f);
    EXPECT_NEAR(hits[1].distance, 1.0f, 0.01f); // faces at 0.5 and 1.5
    EXPECT_NEAR(hits[2].distance, 3.0f, 0.01f);
    EXPECT_NEAR(hits[3].distance, 5.0f, 0.01f);
    // The normal faces back against the sweep, and the point lies on the face that was hit.
    EXPECT_NEAR(hits[1].normal.x, -1.0f, 1e-3f);
    EXPECT_NEAR(hits[1].point.x, 1.5f, 0.01f);
    EXPECT_EQ(hits[2].rigidbody, scene().find("middle")->get_component<Rigidbody>());
    EXPECT_EQ(hits[2].object, scene().find("middle"));
    EXPECT_EQ(hits[1].rigidbody, nullptr);
}

TEST_F(BoxSweep, TriggersOnlyWhenAsked) {
    // The zone's near face is at 2.75, so its distance of 2.25 puts it between near (1) and middle
    // (3).
    EXPECT_EQ(names(sweep(true)),
              (std::vector<std::string>{"start", "near", "zone", "middle", "far"}));
}

TEST_F(BoxSweep, ReportsEachColliderOnceAndCharacters) {
    // A long box that overlaps the start and lies along the whole sweep, and a character.
    static_box("rail", Vec3(4.0f, 0.0f, 0.0f), Vec3(10.0f, 0.2f, 0.2f));
    character("enemy", Vec3(7.0f, -1.0f, 0.0f));
    std::vector<std::string> got = names(sweep());
    EXPECT_EQ(std::count(got.begin(), got.end(), "rail"), 1);
    // The rail spans x -1 to 9 and so ties with "start" at distance zero; either may come first.
    EXPECT_EQ(got.front() == "rail" || got[1] == "rail", true);
    ASSERT_EQ(std::count(got.begin(), got.end(), "enemy"), 1);
    EXPECT_EQ(got.back(), "enemy");
}

TEST_F(BoxSweep, EachChildColliderOfABodyIsItsOwnHit) {
    // A lane of its own at z -5, clear of the fixture's row, so only the two spheres can be hit.
    Object* body = make("pair", Vec3(0.0f, 0.0f, -5.0f));
    body->add_component<Rigidbody>()->use_gravity = false;
    for (float x : {2.0f, 4.0f}) {
        Object* part = scene().create_object("part", &body->transform());
        part->transform().set_local_position(Vec3(x, 0.0f, 0.0f));
        part->add_component<SphereCollider>();
    }
    std::vector<SweepHit> hits = world().box_sweep_all(
        Vec3(0.0f, 0.0f, -5.0f), Vec3(0.5f), quat_identity(), Vec3(1.0f, 0.0f, 0.0f), 8.0f);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_NE(hits[0].collider, hits[1].collider);
    // The hit names the object that holds the Rigidbody, not the child that holds the collider.
    EXPECT_EQ(hits[0].object, body);
    EXPECT_NEAR(hits[0].distance, 1.0f, 0.01f);
    EXPECT_NEAR(hits[1].distance, 3.0f, 0.01f);
}

TEST_F(BoxSweep, ZeroDistanceIsAnOverlapTest) {
    std::vector<SweepHit> hits = world().box_sweep_all(Vec3(0.0f), Vec3(0.5f), quat_identity(),
                                                       Vec3(1.0f, 0.0f, 0.0f), 0.0f);
    EXPECT_EQ(names(hits), std::vector<std::string>{"start"});
    // The order expected is that of creation in the constructor, not of nearness: the zone sits at
    // the box's centre yet comes last.
    EXPECT_EQ(names(world().overlap_box(Vec3(3.0f, 0.0f, 0.0f), Vec3(1.2f), quat_identity(), true)),
              (std::vector<std::string>{"near", "middle", "zone"}));
}

TEST_F(BoxSweep, RaycastFindsTheClosestSolidCollider) {
    // The direction has length 2, yet the distance is in world units: from -5 to the face at 0.05
    // is 5.05.
    auto hit = world().raycast(Vec3(-5.0f, 0.0f, 0.0f), Vec3(2.0f, 0.0f, 0.0f), 20.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name, "start");
    EXPECT_NEAR(hit->distance, 5.05f, 1e-3f);
    EXPECT_NEAR(hit->normal.x, -1.0f, 1e-4f);
    auto past = world().raycast(Vec3(3.0f, 0.0f, 0.0f), Vec3(1.0f, 0.0f, 0.0f), 20.0f);
    ASSERT_TRUE(past);
    EXPECT_EQ(past->object->name, "middle"); // from inside the trigger, which is skipped
    // Starts in the gap between near, which ends at 2.5, and the zone, which begins at 2.75.
    auto with = world().raycast(Vec3(2.6f, 0.0f, 0.0f), Vec3(1.0f, 0.0f, 0.0f), 20.0f, true);
    ASSERT_TRUE(with);
    EXPECT_EQ(with->object->name, "zone");
    EXPECT_FALSE(world().raycast(Vec3(-5.0f, 3.0f, 0.0f), Vec3(1.0f, 0.0f, 0.0f), 20.0f));
}
