// Which object a contact or a controller hit names: the touching collider's own, with its body's
// object beside it, for a collider on a body's root and for one on a child of the body.
#include "physics_fixture.h"

using namespace physics_testing;

namespace {

struct Shape {
    const char* body;     // the object carrying the Rigidbody
    const char* collider; // the object carrying the BoxCollider: the body itself or its child
};

const Shape kShapes[] = {{"Player", "Boy"}, {"Boy", "Mesh"}, {"Crate", "Crate"}};

} // namespace

class ContactObjectTest : public PhysicsTest {
protected:
    // A body whose box collider sits on `shape.collider`: the body itself or a child of it.
    Object* body_with_collider(const Shape& shape, const Vec3& position) {
        Object* body = make(shape.body, position);
        Object* holder = body;
        if (std::string(shape.collider) != shape.body)
            holder = scene().create_object(shape.collider, &body->transform());
        holder->add_component<BoxCollider>()->size = Vec3(1.0f);
        body->add_component<Rigidbody>();
        return body;
    }
};

TEST_F(ContactObjectTest, ACollisionNamesTheCollidersOwnObjectAndItsBodysObject) {
    for (const Shape& shape : kShapes) {
        Object* floor = ground(0.0f);
        ContactLog* floorlog = log_on(*floor);
        Object* body = body_with_collider(shape, Vec3(0.0f, 1.0f, 0.0f));
        frames(60);
        ASSERT_EQ(floorlog->collisions.size(), 1u) << shape.collider;
        const Collision& c = floorlog->collisions[0];
        EXPECT_EQ(c.object->name, shape.collider);
        EXPECT_EQ(c.body_object, body) << shape.collider;
        EXPECT_EQ(c.rigidbody, body->get_component<Rigidbody>()) << shape.collider;
        EXPECT_EQ(&c.collider->object(), c.object) << shape.collider;
        // Seen from the body: the ground has no body, so both objects are the ground.
        scene().destroy_immediate(*body);
        scene().destroy_immediate(*floor);
    }
}

TEST_F(ContactObjectTest, TheBodysObjectHearsTooAndSeesTheSameOtherSide) {
    ground(0.0f);
    Object* body = body_with_collider(kShapes[0], Vec3(0.0f, 1.0f, 0.0f));
    ContactLog* bodylog = log_on(*body);
    ContactLog* childlog = log_on(*scene().find("Player/Boy"));
    frames(60);
    ASSERT_EQ(bodylog->collisions.size(), 1u);
    ASSERT_EQ(childlog->collisions.size(), 1u);
    for (const Collision& c : {bodylog->collisions[0], childlog->collisions[0]}) {
        EXPECT_EQ(c.object->name, "ground");
        EXPECT_EQ(c.body_object, c.object);
        EXPECT_EQ(c.rigidbody, nullptr);
    }
}

TEST_F(ContactObjectTest, AControllerHitNamesTheCollidersOwnObjectAndItsBodysObject) {
    for (const Shape& shape : kShapes) {
        Object* floor = ground(0.0f);
        Object* body = body_with_collider(shape, Vec3(2.0f, 0.5f, 0.0f));
        body->get_component<Rigidbody>()->is_kinematic = true;
        CharacterController* walker = character("walker", Vec3(0.0f));
        ContactLog* walkerlog = log_on(walker->object());
        for (int i = 0; i < 20 && walkerlog->hits.empty(); ++i) {
            walker->move(Vec3(0.1f, 0.0f, 0.0f));
            e.frame();
        }
        ASSERT_FALSE(walkerlog->hits.empty()) << shape.collider;
        const ControllerHit& h = walkerlog->hits.back();
        EXPECT_EQ(h.object->name, shape.collider);
        EXPECT_EQ(h.body_object, body) << shape.collider;
        EXPECT_EQ(h.rigidbody, body->get_component<Rigidbody>()) << shape.collider;
        scene().destroy_immediate(walker->object());
        scene().destroy_immediate(*body);
        scene().destroy_immediate(*floor);
    }
}
