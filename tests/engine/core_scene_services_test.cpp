// A scene's services: one of each type, made on first use, and gone with the scene only after
// every object's on_destroy (which may still use them), newest first.
#include <gtest/gtest.h>

#include "engine/runtime/engine.h"
#include "support/recorder.h"

using namespace engine;
using testing_support::add_recorder;
using testing_support::Journal;

namespace {

// A service that notes when it is made and when it goes.
template <int N> struct Noted {
    explicit Noted(Scene& scene) : journal(current) {
        (void)scene;
        journal->add("made " + std::to_string(N));
    }
    ~Noted() { journal->add("gone " + std::to_string(N)); }
    Journal* journal;
    int uses = 0;
    static inline Journal* current = nullptr;
};

} // namespace

TEST(SceneServices, OneOfEachTypeMadeOnFirstUseAndGoneAfterTheObjectsNewestFirst) {
    Journal j;
    Noted<1>::current = &j;
    Noted<2>::current = &j;
    {
        Engine e;
        e.classes().add<testing_support::Recorder>("Recorder");
        Scene& scene = e.scene();
        EXPECT_TRUE(j.lines.empty()) << "nothing is made before it is asked for";
        ++scene.service<Noted<1>>().uses;
        ++scene.service<Noted<1>>().uses;
        ++scene.service<Noted<2>>().uses;
        EXPECT_EQ(scene.service<Noted<1>>().uses, 2) << "the same one each time";
        EXPECT_EQ(scene.service<Noted<2>>().uses, 1) << "a slot of its own";
        add_recorder(*scene.create_object("a"), "a", j);
        j.lines.clear();
    }
    EXPECT_EQ(j.lines, (std::vector<std::string>{"a.destroy", "gone 2", "gone 1"}));
}
