// Hook order, the frame order, and the three destroy timings.
#include <gtest/gtest.h>

#include "engine/ui/label.h"
#include "support/recorder.h"

using namespace engine;
using testing_support::add_recorder;
using testing_support::Journal;
using testing_support::Recorder;

namespace {

// Records hooks from Recorder components in a journal and compares it with the exact order
// expected, while Ref handles show when an object is really gone. Tests that need something to
// happen in the middle of a frame install an on_update callback, which runs inside the component's
// update. Creation and activation write awake lines at once, whereas start and update lines need a
// call to frame(). Removal is tried at once, at the end of the frame and after a delay.
class Lifecycle : public ::testing::Test {
protected:
    Lifecycle() { e.classes().add<Recorder>("Recorder"); }
    Journal j; // outlives the engine, whose teardown still records
    Engine e;
    Scene& scene() { return e.scene(); }
};

} // namespace

TEST_F(Lifecycle, AwakeAtCreationStartBeforeFirstUpdateUpdatesInCreationOrder) {
    add_recorder(*scene().create_object("a"), "a", j);
    add_recorder(*scene().create_object("b"), "b", j);
    // Checked before any frame has run: awake happens inside the call that adds the component.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"a.awake", "b.awake"}));
    e.frame();
    e.frame();
    // Both starts come before the first update, not start and update in turn for each component,
    // so an update can rely on its neighbours having started.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"a.awake", "b.awake", "a.start", "b.start",
                                                 "a.update", "b.update", "a.update", "b.update"}));
}

TEST_F(Lifecycle, ComponentMadeDuringUpdateStartsAndUpdatesFromTheNextFrame) {
    Recorder* a = add_recorder(*scene().create_object("a"), "a", j);
    a->on_update = [&](Recorder& self) {
        // The counter limits this to the first update; otherwise each frame would add another
        // component.
        if (self.count++ == 0)
            add_recorder(*scene().create_object("late"), "late", j);
    };
    e.frame();
    EXPECT_EQ(j.lines, (std::vector<std::string>{"a.awake", "a.start", "a.update", "late.awake"}));
    j.lines.clear();
    e.frame();
    // The newcomer's start comes ahead of a.update because starts run before the updates of the
    // frame, while its update follows a's in creation order.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"late.start", "a.update", "late.update"}));
}

TEST_F(Lifecycle, InactiveObjectsSleepUntilActivated) {
    Object* parent = scene().create_object("panel");
    parent->set_active(false);
    // The child's own flag stays on; it sleeps only because its parent is inactive.
    Object* child = scene().create_object("label", &parent->transform());
    add_recorder(*child, "c", j);
    e.frame();
    EXPECT_TRUE(j.lines.empty());
    parent->set_active(true);
    // Awake runs inside set_active itself, and start and update wait for the next frame.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"c.awake"}));
    e.frame();
    EXPECT_EQ(j.lines, (std::vector<std::string>{"c.awake", "c.start", "c.update"}));
}

TEST_F(Lifecycle, FailingHookEndsOnlyThatHookAndIsLogged) {
    std::vector<std::string> errors;
    e.log().set_sink([&](LogLevel level, std::string_view m) {
        if (level == LogLevel::Error)
            errors.emplace_back(m);
    });
    Recorder* a = add_recorder(*scene().create_object("a"), "a", j);
    add_recorder(*scene().create_object("b"), "b", j);
    a->on_update = [](Recorder&) { throw std::runtime_error("bad number"); };
    e.frame();
    e.frame();
    // One error for each of the two frames: a component whose update throws is still called again
    // in the next frame.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("bad number"), std::string::npos);
    EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "b.update"), 2);
}

TEST_F(Lifecycle, DestroyAtEndOfFrameKeepsTheObjectUntilTheFrameEnds) {
    Object* victim = scene().create_object("victim");
    add_recorder(*victim, "v", j);
    Ref<Object> handle(victim);
    Recorder* killer = add_recorder(*scene().create_object("killer"), "k", j);
    bool seen_during_frame = false;
    killer->on_update = [&](Recorder&) {
        if (Object* v = handle.get()) {
            scene().destroy(*v);
            // Read straight after the request, so it shows that the handle still resolves while
            // the object is only queued.
            seen_during_frame = handle.get() != nullptr;
        }
    };
    e.frame();
    EXPECT_TRUE(seen_during_frame);
    EXPECT_FALSE(handle);
    EXPECT_EQ(scene().find("victim"), nullptr);
    EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "v.destroy"), 1);
}

TEST_F(Lifecycle, DestroyImmediateEmptiesHandlesAtOnceWithChildren) {
    Object* parent = scene().create_object("parent");
    Object* child = scene().create_object("child", &parent->transform());
    Recorder* r = add_recorder(*child, "c", j);
    // Handles to the parent, the child and the child's component, because removing the parent must
    // empty all three.
    Ref<Object> parent_ref(parent), child_ref(child);
    Ref<Recorder> comp_ref(r);
    scene().destroy_immediate(*parent);
    EXPECT_FALSE(parent_ref);
    EXPECT_FALSE(child_ref);
    EXPECT_FALSE(comp_ref);
    EXPECT_EQ(j.lines.back(), "c.destroy");
    e.frame(); // the parked memory is freed here; nothing may touch it
    EXPECT_TRUE(scene().roots().empty());
}

TEST_F(Lifecycle, DestroyAfterDelayHappensAtTheFrameWhoseEndReachesTheDelay) {
    e.set_delta_time(0.1f);
    Object* o = scene().create_object("timed");
    Ref<Object> ref(o);
    scene().destroy(*o, 0.35f);
    int frames = 0;
    // The limit of 10 ends the loop if the object is never removed, so the test fails instead of
    // hanging.
    while (ref && frames < 10) {
        e.frame();
        ++frames;
    }
    // With 0.1 s frames, the ends at 0.1, 0.2 and 0.3 fall short of 0.35, and the fourth, at 0.4,
    // reaches it.
    EXPECT_EQ(frames, 4); // the frame covering 0.3 .. 0.4
}

TEST_F(Lifecycle, DestroyingTheParentOfADestroyedChildIsSafe) {
    Object* parent = scene().create_object("parent");
    Object* child = scene().create_object("child", &parent->transform());
    // The child is queued on its own and also goes with its parent, and the parent is queued
    // twice. The end of the frame has to cope with requests for objects that are already gone.
    scene().destroy(*child);
    scene().destroy(*parent);
    scene().destroy(*parent);
    e.frame();
    EXPECT_TRUE(scene().roots().empty());
}

TEST_F(Lifecycle, HandlesOfReusedSlotsStayEmpty) {
    Object* a = scene().create_object("a");
    Ref<Object> old(a);
    scene().destroy_immediate(*a);
    // Running a frame lets the removed object's memory be freed before b is created, so b may take
    // over its slot. The old handle must not resolve to b.
    e.frame();
    Object* b = scene().create_object("b");
    EXPECT_FALSE(old);
    EXPECT_EQ(Ref<Object>(b).get(), b);
}

TEST_F(Lifecycle, FrameOrderStartPhysicsUpdateDelayedDestroyLoad) {
    Recorder* r = add_recorder(*scene().create_object("r"), "r", j);
    r->on_update = [&](Recorder& self) {
        if (self.count++ == 0) {
            // All three requests are made in one update, so the journal shows the order in which
            // the frame serves them. Ping still runs although its object is already queued for
            // removal, because delayed calls come before destruction.
            self.invoke("Ping", 0.0f);
            scene().destroy(self.object());
            e.load_scene(3);
        }
    };
    e.frame();
    EXPECT_EQ(j.lines,
              (std::vector<std::string>{"r.awake", "r.start", "r.update", "r.Ping", "r.destroy"}));
    EXPECT_EQ(e.scene().build_index(), 3);
    // This engine has no scene for index 3, so the load ends in an empty scene marked missing that
    // still reports the requested index.
    EXPECT_TRUE(e.scene().missing());
}

namespace {
class Quiet : public Component {};
class LoudBase : public Component {
public:
    void update() override {}
};
// Overrides nothing itself, so has_update() can only be true here if overrides in a base class are
// found.
class LoudDerived : public LoudBase {};
} // namespace

TEST_F(Lifecycle, TheFrameSkipsOnlyClassesWithoutStartOrUpdate) {
    EXPECT_FALSE(e.classes().add<Quiet>("Quiet").has_update());
    EXPECT_FALSE(e.classes().get<Label>().has_start());
    EXPECT_TRUE(e.classes().add<LoudDerived>("LoudDerived").has_update())
        << "inherited from a base";
    EXPECT_TRUE(e.classes().get<Recorder>().has_start());
    // Skipped components still wake, take part in lookups and go when destroyed.
    Object* o = scene().create_object("quiet");
    // Quiet can be added because the first expectation above also registered it.
    Ref<Quiet> q(o->add_component<Quiet>());
    add_recorder(*o, "r", j);
    e.frame();
    EXPECT_EQ(scene().find_component<Quiet>(), q.get());
    scene().destroy(*o);
    e.frame();
    EXPECT_FALSE(q);
    EXPECT_EQ(j.lines.back(), "r.destroy");
}
