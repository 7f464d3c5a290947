// A headless engine with helpers that build physics scenes in code, and a component that writes
// down the contact, trigger and controller-hit hooks it receives.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/contact.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/runtime/engine.h"

namespace physics_testing {

using namespace engine;

// Notes each hook as "<hook> <other object's name>".
class ContactLog : public Component {
public:
    // Kept in order of arrival, so tests can compare the whole sequence or count one line.
    std::vector<std::string> lines;
    std::vector<Collision> collisions;
    std::vector<ControllerHit> hits;
    // Runs after the note is stored, so a callback that destroys objects cannot lose the line. It
    // may be left empty, and it serves collisions and triggers alike.
    std::function<void(ContactLog&, Object& other)> on_contact;

    void on_collision_enter(const Collision& c) override {
        lines.push_back("collision " + c.object->name);
        collisions.push_back(c);
        if (on_contact)
            on_contact(*this, *c.object);
    }
    void on_trigger_enter(Collider& other) override {
        lines.push_back("trigger " + other.object().name);
        if (on_contact)
            on_contact(*this, other.object());
    }
    // Controller hits are noted but do not run on_contact, so a test that reacts to contacts is
    // not set off by them.
    void on_controller_hit(const ControllerHit& h) override {
        lines.push_back("hit " + h.object->name);
        hits.push_back(h);
    }
    // Matches whole lines: "trigger box" does not count "trigger box1".
    int count(const std::string& line) const {
        return int(std::count(lines.begin(), lines.end(), line));
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    // Runs before the test body, so the class is registered with this engine before log_on adds
    // one.
    PhysicsTest() { e.classes().add<ContactLog>("ContactLog"); }

    Scene& scene() { return e.scene(); }
    PhysicsWorld& world() { return scene().physics(); }

    Object* make(const std::string& name, const Vec3& position) {
        Object* o = scene().create_object(name);
        o->transform().set_position(position);
        return o;
    }
    // A static box; its top at `top` when placed with `size`.
    Object* ground(float top = 0.0f, float extent = 100.0f) {
        // The box is 1 high, so its centre goes half a unit below the wanted surface: top 0 puts
        // it at -0.5.
        Object* o = make("ground", Vec3(0.0f, top - 0.5f, 0.0f));
        o->add_component<BoxCollider>()->size = Vec3(extent, 1.0f, extent);
        return o;
    }
    // Static because it gets no Rigidbody; body_box differs by adding one.
    Object* static_box(const std::string& name, const Vec3& position, const Vec3& size,
                       bool trigger = false) {
        Object* o = make(name, position);
        auto* c = o->add_component<BoxCollider>();
        c->size = size;
        c->is_trigger = trigger;
        return o;
    }
    Object* body_box(const std::string& name, const Vec3& position, const Vec3& size,
                     float mass = 1.0f) {
        Object* o = make(name, position);
        o->add_component<BoxCollider>()->size = size;
        o->add_component<Rigidbody>()->mass = mass;
        return o;
    }
    // The object's position is the bottom of the character, not its middle as with the boxes.
    CharacterController* character(const std::string& name, const Vec3& feet) {
        Object* o = make(name, feet);
        return o->add_component<CharacterController>();
    }
    ContactLog* log_on(Object& o) { return o.add_component<ContactLog>(); }
    // Runs whole engine frames, including work left to the end of a frame, such as deferred
    // destruction.
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            e.frame();
    }
    // Advances only the physics, by exactly 0.02 s a step, for tests that compare with worked-out
    // motion.
    void steps(int n) {
        for (int i = 0; i < n; ++i)
            world().step(0.02f);
    }

    // Googletest builds a new fixture for each test, so no scene, layer table or log sink carries
    // over.
    Engine e;
};

} // namespace physics_testing
