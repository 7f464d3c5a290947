// Timed removal of one component: it goes after its delay of game time, its object stays, and
// a target that went first is skipped.
#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "support/recorder.h"

using namespace engine;
using testing_support::add_recorder;
using testing_support::Journal;
using testing_support::Recorder;

namespace {

// Steps an engine by a fixed 0.1 s so that a timed removal falls in a frame that can be worked out
// by hand. Each test books a removal, runs frames and then looks from two sides: a Ref tells
// whether the target still exists, and the journal tells how often its Recorder was updated or
// destroyed. The tests also check what must survive: the owning object, its other components, and
// the physics world's remaining count.
class TimedComponentDestroy : public ::testing::Test {
protected:
    TimedComponentDestroy() {
        e.classes().add<Recorder>("Recorder");
        e.set_delta_time(0.1f);
    }
    // Frames until the handle empties (at most 20); how many ran.
    template <typename T> int frames_until_gone(const Ref<T>& ref) {
        int frames = 0;
        // The Ref turns false once its target is destroyed, so it can be tested when a raw pointer
        // no longer can. The cap makes a removal that never happens fail as a count of 20 instead
        // of looping forever.
        while (ref && frames < 20) {
            e.frame();
            ++frames;
        }
        return frames;
    }
    Journal j; // outlives the engine, whose teardown still records
    Engine e;
    Scene& scene() { return e.scene(); }
};

} // namespace

TEST_F(TimedComponentDestroy, GoesInTheFrameWhoseEndReachesTheDelayAndLeavesItsObject) {
    Object* o = scene().create_object("cube");
    Recorder* r = add_recorder(*o, "r", j);
    Recorder* other = add_recorder(*o, "other", j);
    Ref<Recorder> ref(r);
    scene().destroy(*r, 0.35f);
    EXPECT_EQ(frames_until_gone(ref), 4); // the frame covering 0.3 .. 0.4
    EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "r.destroy"), 1);
    EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "other.destroy"), 0);
    // Both components have the same type, so the lookup must now find the one that remains.
    EXPECT_EQ(o->get_component<Recorder>(), other);
    EXPECT_EQ(scene().find("cube"), o);
    // It had its updates up to the frame it went in, and none after.
    size_t updates = std::count(j.lines.begin(), j.lines.end(), "r.update");
    e.frame();
    EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "r.update"), long(updates));
}

TEST_F(TimedComponentDestroy, NoDelayMeansTheEndOfThisFrame) {
    // A negative delay behaves like zero: neither removes the component inside the call.
    for (float delay : {0.0f, -1.0f}) {
        Object* o = scene().create_object("cube");
        Recorder* r = add_recorder(*o, "r", j);
        Ref<Recorder> ref(r);
        scene().destroy(*r, delay);
        EXPECT_TRUE(ref) << "still there until the frame ends, delay " << delay;
        e.frame();
        EXPECT_FALSE(ref) << "delay " << delay;
        EXPECT_TRUE(Ref<Object>(o));
    }
}

TEST_F(TimedComponentDestroy, ATargetThatWentFirstIsSkipped) {
    // The object goes before its component's time; the component alone goes before its time.
    Object* a = scene().create_object("a");
    Recorder* ra = add_recorder(*a, "ra", j);
    scene().destroy(*ra, 0.5f);
    // The object goes at 0.2 and takes ra with it, so the entry booked for 0.5 comes due with no
    // target.
    scene().destroy(*a, 0.2f);
    Object* b = scene().create_object("b");
    Recorder* rb = add_recorder(*b, "rb", j);
    scene().destroy(*rb, 0.5f);
    // The second call overtakes the first, and rb goes in the first frame.
    scene().destroy(*rb);
    // Ten frames cover 1.0 s, well past both entries at 0.5.
    for (int i = 0; i < 10; ++i)
        e.frame();
    EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "ra.destroy"), 1);
    EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "rb.destroy"), 1);
    EXPECT_EQ(scene().find("a"), nullptr);
    EXPECT_EQ(scene().find("b"), b);
    // Entries whose target has gone must still leave the scheduler.
    EXPECT_EQ(scene().scheduler().size(), 0u);
}

TEST_F(TimedComponentDestroy, ACancelOfCallsLeavesTheTimedRemoval) {
    Object* o = scene().create_object("cube");
    Recorder* r = add_recorder(*o, "r", j);
    Ref<Recorder> ref(r);
    r->invoke("Ping", 0.25f);
    scene().destroy(*r, 0.25f);
    // Both are due at 0.25, but only the named call may be dropped.
    r->cancel_invokes();
    // Frames end at 0.1, 0.2 and 0.3, and the third is the first to reach 0.25.
    EXPECT_EQ(frames_until_gone(ref), 3);
    EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "r.Ping"), 0);
}

TEST_F(TimedComponentDestroy, AColliderLeavesThePhysicsWorldWhenItGoes) {
    Object* o = scene().create_object("cube");
    auto* box = o->add_component<BoxCollider>();
    e.frame();
    size_t before = scene().physics().collision_object_count();
    // A count of zero would make the later before - 1 wrap around, as size_t is unsigned.
    ASSERT_GT(before, 0u);
    Ref<BoxCollider> ref(box);
    // The first frame ends at 0.1, too early for 0.15, and the second ends at 0.2.
    scene().destroy(*box, 0.15f);
    e.frame();
    EXPECT_TRUE(ref);
    EXPECT_EQ(scene().physics().collision_object_count(), before);
    e.frame();
    EXPECT_FALSE(ref);
    EXPECT_EQ(scene().physics().collision_object_count(), before - 1);
    EXPECT_TRUE(scene().physics().overlap_box(Vec3(0.0f), Vec3(0.5f), quat_identity()).empty());
}
