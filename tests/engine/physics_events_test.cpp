// Contact-begin and trigger-enter events: once per touching pair, after the step, to both
// objects, safe when callbacks destroy things.
#include "physics_fixture.h"

using namespace physics_testing;

// Touching is a state that lasts for many steps, but the hook marks only its beginning, so each
// log must hold one line however long the box rests.
TEST_F(PhysicsTest, ContactBeginsOncePerTouchAndAgainAfterSeparation) {
    ContactLog* floor = log_on(*ground(0.0f));
    Object* box = body_box("box", Vec3(0.0f, 2.0f, 0.0f), Vec3(1.0f));
    ContactLog* boxlog = log_on(*box);
    // The box is 1 high with its centre at 2, so it falls 1.5 units, which takes about 0.55 s. At
    // 0.02 s a frame that is some 28 frames, leaving about 70 frames of contact that must add no
    // lines.
    frames(100); // lands and rests: many steps of touching
    EXPECT_EQ(floor->lines, std::vector<std::string>{"collision box"});
    EXPECT_EQ(boxlog->lines, std::vector<std::string>{"collision ground"});

    // Moving the box through its transform breaks the contact without a bounce. The next landing
    // is therefore a new beginning, and both counts go from 1 to 2.
    box->transform().set_position(Vec3(0.0f, 3.0f, 0.0f));
    frames(100);
    EXPECT_EQ(floor->count("collision box"), 2);
    EXPECT_EQ(boxlog->count("collision ground"), 2);
}

TEST_F(PhysicsTest, CollisionDescribesTheOtherSide) {
    Object* floor_object = ground(0.0f);
    ContactLog* floor = log_on(*floor_object);
    Object* box = body_box("box", Vec3(0.0f, 2.0f, 0.0f), Vec3(1.0f));
    ContactLog* boxlog = log_on(*box);
    frames(60);
    // The sizes are asserted, not merely expected, because indexing an empty vector below would be
    // undefined.
    ASSERT_EQ(boxlog->collisions.size(), 1u);
    ASSERT_EQ(floor->collisions.size(), 1u);
    const Collision& to_box = boxlog->collisions[0];
    EXPECT_EQ(to_box.object, floor_object);
    EXPECT_EQ(to_box.collider, floor_object->get_component<BoxCollider>());
    // The ground has a collider but no Rigidbody, so there is no body to report.
    EXPECT_EQ(to_box.rigidbody, nullptr);
    EXPECT_GT(to_box.normal.y, 0.99f); // pointing from the ground toward the box
    EXPECT_NEAR(to_box.point.y, 0.0f, 0.05f);
    // A fall of 1.5 units ends at about sqrt(2 * 9.81 * 1.5) = 5.4, so 4 leaves room for the step
    // size.
    EXPECT_GT(to_box.relative_velocity.y, 4.0f); // the ground seen from the falling box: rising
    // The same contact told to the ground: normal and relative velocity change sign, and the other
    // side now has a body.
    const Collision& to_floor = floor->collisions[0];
    EXPECT_EQ(to_floor.object, box);
    EXPECT_EQ(to_floor.rigidbody, box->get_component<Rigidbody>());
    EXPECT_LT(to_floor.normal.y, -0.99f);
    EXPECT_LT(to_floor.relative_velocity.y, -4.0f);
}

TEST_F(PhysicsTest, TriggerEntryReachesBothSidesOnce) {
    Object* zone = static_box("zone", Vec3(0.0f, 0.0f, 0.0f), Vec3(4.0f, 1.0f, 4.0f), true);
    ContactLog* zonelog = log_on(*zone);
    Object* ball = make("ball", Vec3(0.0f, 3.0f, 0.0f));
    ball->add_component<SphereCollider>();
    ball->add_component<Rigidbody>();
    ContactLog* balllog = log_on(*ball);
    frames(100); // falls through: triggers do not block
    // Two seconds of free fall cover almost 20 units, so a ball that had been held up by the zone
    // would be far above this bound.
    EXPECT_LT(ball->transform().position().y, -3.0f);
    EXPECT_EQ(zonelog->lines, std::vector<std::string>{"trigger ball"});
    EXPECT_EQ(balllog->lines, std::vector<std::string>{"trigger zone"});
}

// The sensor has no Rigidbody of its own and sits on a child of the body. Its events must still
// carry the child's name, and a trigger meeting another trigger must be reported too.
TEST_F(PhysicsTest, ATriggerOnABodyMovesWithItAndReports) {
    Object* pickup = make("pickup", Vec3(0.0f, 0.5f, 0.0f));
    pickup->add_component<BoxCollider>()->is_trigger = true;
    Object* carrier = body_box("carrier", Vec3(5.0f, 0.5f, 0.0f), Vec3(1.0f));
    Object* sensor = scene().create_object("sensor", &carrier->transform());
    auto* s = sensor->add_component<SphereCollider>();
    s->is_trigger = true;
    s->radius = 1.0f;
    // Nothing lies beneath the carrier, so with gravity on it would drop out of the pickup's reach
    // before getting there.
    carrier->get_component<Rigidbody>()->use_gravity = false;
    ContactLog* pickuplog = log_on(*pickup);
    // The carrier starts 5 units away and the sensor reaches only 1, so an event in these frames
    // would be a false one.
    frames(5);
    EXPECT_TRUE(pickuplog->lines.empty());
    // At 5 units a second the carrier covers 0.1 a frame. The sensor reaches 1 ahead of the centre
    // and the box 0.5, so their entries fall several frames apart and the order is certain.
    carrier->get_component<Rigidbody>()->set_velocity(Vec3(-5.0f, 0.0f, 0.0f));
    frames(50); // passes over the pickup: the wide sensor enters first, then the box
    EXPECT_EQ(pickuplog->lines, (std::vector<std::string>{"trigger sensor", "trigger carrier"}));
}

TEST_F(PhysicsTest, ACharacterWalkingIntoATriggerFiresOnBothSides) {
    ground(0.0f);
    Object* exit = static_box("exit", Vec3(3.0f, 1.0f, 0.0f), Vec3(1.0f, 2.0f, 4.0f), true);
    ContactLog* exitlog = log_on(*exit);
    CharacterController* player = character("player", Vec3(0.0f, 0.0f, 0.0f));
    ContactLog* playerlog = log_on(player->object());
    // Sixty moves of 0.1 ask for 6 units, well past the zone's far face at x = 3.5. The small
    // downward part keeps the player on the ground.
    for (int i = 0; i < 60; ++i) {
        player->move(Vec3(0.1f, -0.1f, 0.0f));
        e.frame();
    }
    EXPECT_GT(player->transform().position().x, 4.0f); // walked through it
    EXPECT_EQ(exitlog->count("trigger player"), 1);
    EXPECT_EQ(playerlog->count("trigger exit"), 1);
    EXPECT_EQ(playerlog->count("collision exit"), 0);
}

TEST_F(PhysicsTest, ACharacterTouchingASolidColliderFiresCollisionOnIt) {
    ground(0.0f);
    // Without the last argument the box is solid, with its near face at x = 2.5.
    Object* exit = static_box("exit", Vec3(3.0f, 1.0f, 0.0f), Vec3(1.0f, 2.0f, 4.0f));
    ContactLog* exitlog = log_on(*exit);
    CharacterController* player = character("Boy", Vec3(0.0f, 0.0f, 0.0f));
    for (int i = 0; i < 60; ++i) {
        player->move(Vec3(0.1f, -0.1f, 0.0f));
        e.frame();
    }
    EXPECT_LT(player->transform().position().x, 2.0f); // blocked
    // The player goes on pushing against the box for the remaining frames, yet the touch is told
    // once.
    ASSERT_EQ(exitlog->collisions.size(), 1u);
    EXPECT_EQ(exitlog->collisions[0].object, &player->object());
    // The controller itself stands in as the collider of the pair, and having no Rigidbody it
    // leaves that field null.
    EXPECT_EQ(exitlog->collisions[0].collider, player);
    EXPECT_EQ(exitlog->collisions[0].rigidbody, nullptr);
}

TEST_F(PhysicsTest, DestroyingObjectsInsideCallbacksIsSafe) {
    ContactLog* floor = log_on(*ground(0.0f));
    // Each landing box destroys itself and its neighbour at once, from the ground's hook and
    // from its own; every delivery after that finds them gone.
    std::vector<Object*> boxes;
    // The boxes are 1 wide and 1.5 apart, so they never touch each other, and equal heights make
    // them land together with several events pending at once.
    for (int i = 0; i < 8; ++i) {
        Object* b =
            body_box("box" + std::to_string(i), Vec3(float(i) * 1.5f, 1.0f, 0.0f), Vec3(1.0f));
        boxes.push_back(b);
        log_on(*b)->on_contact = [this](ContactLog& self, Object&) {
            scene().destroy_immediate(self.object());
        };
    }
    floor->on_contact = [this](ContactLog&, Object& other) {
        // The name is copied first because `other` may not be read once it is destroyed.
        std::string name = other.name;
        scene().destroy_immediate(other);
        // Takes a second object that may have its own event waiting: box0 landing also removes
        // box7, while box7 would remove box0. The lookup gives null when that one has already
        // gone.
        if (Object* next = scene().find(name == "box7" ? "box0" : "box7"))
            scene().destroy_immediate(*next);
    };
    frames(100);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(scene().find("box" + std::to_string(i)), nullptr);
    // The one object left is the ground, so destroyed boxes leave no collision object behind.
    EXPECT_EQ(world().collision_object_count(), 1u);
}

TEST_F(PhysicsTest, EventsArriveInCreationOrder) {
    Object* floor = ground(0.0f);
    std::vector<std::string> order;
    ContactLog* floorlog = log_on(*floor);
    // Only the ground's log records the order, so it holds one name per landing box.
    floorlog->on_contact = [&](ContactLog&, Object& other) { order.push_back(other.name); };
    for (int i = 5; i >= 1; --i) // placed right to left, all land in the same step
        body_box("b" + std::to_string(i), Vec3(float(i) * 2.0f, 0.6f, 0.0f), Vec3(1.0f));
    frames(20);
    // The first box made is b5 at x = 10 and the last is b1 at x = 2, so sorting by position or by
    // name would give the reverse.
    EXPECT_EQ(order, (std::vector<std::string>{"b5", "b4", "b3", "b2", "b1"}));
}
