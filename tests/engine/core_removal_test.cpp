// Removal in numbers: many objects and components going in one frame, in any order and by any
// timing, leave the scene's lists, lookups and handles exact.
#include <gtest/gtest.h>

#include "support/recorder.h"

using namespace engine;
using testing_support::add_recorder;
using testing_support::Journal;
using testing_support::Recorder;

namespace {

class Removal : public ::testing::Test {
protected:
    Removal() { e.classes().add<Recorder>("Recorder"); }
    size_t updates_of(const std::string& label) const {
        return size_t(std::count(j.lines.begin(), j.lines.end(), label + ".update"));
    }
    Journal j; // outlives the engine, whose teardown still records
    Engine e;
    Scene& scene() { return e.scene(); }
};

} // namespace

TEST_F(Removal, ObjectsGoingInAnyOrderAcrossFlushesLeaveNothingBehind) {
    size_t handles_before = e.handles().live_count();
    std::vector<Ref<Object>> refs;
    for (int i = 0; i < 40; ++i) {
        Object* o = scene().create_object("o" + std::to_string(i));
        add_recorder(*o, "r" + std::to_string(i), j);
        scene().create_object("child", &o->transform());
        refs.emplace_back(o);
    }
    // Every third goes at the frame's end, every third after a delay; then the rest at once, in
    // reverse, after the lists were compacted.
    for (int i = 0; i < 40; i += 3)
        scene().destroy(*refs[size_t(i)]);
    for (int i = 1; i < 40; i += 3)
        scene().destroy(*refs[size_t(i)], 0.05f);
    e.frame();
    EXPECT_EQ(scene().roots().size(), 26u);
    EXPECT_EQ(scene().find("o3"), nullptr);
    EXPECT_NE(scene().find("o5"), nullptr);
    e.frame();
    e.frame();
    EXPECT_EQ(scene().roots().size(), 13u);
    for (int i = 39; i >= 0; --i)
        if (Object* o = refs[size_t(i)].get())
            scene().destroy_immediate(*o);
    EXPECT_TRUE(scene().roots().empty());
    EXPECT_TRUE(scene().components().empty());
    e.frame();
    EXPECT_EQ(e.handles().live_count(), handles_before);
    EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "r17.destroy"), 1);
}

TEST_F(Removal, ComponentsRemovedDuringTheWalkAreSkippedTheRestKeepTheirOrder) {
    Recorder* a = add_recorder(*scene().create_object("a"), "a", j);
    Recorder* b = add_recorder(*scene().create_object("b"), "b", j);
    Object* c_object = scene().create_object("c");
    add_recorder(*c_object, "c", j);
    Recorder* d = add_recorder(*scene().create_object("d"), "d", j);
    e.frame();
    Ref<Object> c_ref(c_object);
    a->on_update = [&](Recorder&) {
        if (Object* c = c_ref.get())
            scene().destroy_immediate(*c);
    };
    scene().destroy(*b);
    e.frame();
    e.frame();
    EXPECT_EQ(updates_of("b"), 2u) << "a component queued for the frame's end updates that frame";
    EXPECT_EQ(updates_of("c"), 1u) << "removed during the walk: skipped from there on";
    EXPECT_EQ(updates_of("d"), 3u);
    j.lines.clear();
    e.frame();
    EXPECT_EQ(j.lines, (std::vector<std::string>{"a.update", "d.update"}));
    EXPECT_EQ(scene().find_component("Recorder"), a);
    scene().destroy_immediate(a->object());
    EXPECT_EQ(scene().find_component("Recorder"), d);
}
