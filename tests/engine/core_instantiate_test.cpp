// Instance copies: deep copies of object trees whose references into the tree point at the copy.
#include <gtest/gtest.h>

#include "engine/assets/template_store.h"
#include "support/recorder.h"
#include "support/temp_dir.h"

using namespace engine;
using testing_support::add_recorder;
using testing_support::Journal;
using testing_support::Recorder;

namespace {

// A component with references of both kinds, to an object and to a component.
class Linker : public Component {
public:
    Ref<Object> target;
    Ref<Recorder> recorder;
    std::vector<Ref<Object>> list;
    int32_t value = 0;
    // Left out of describe(), so a copy does not receive it: the test sets 99 on the original and
    // expects 0 on the copy.
    int32_t not_a_field = 0;
    bool saw_fields_in_awake = false;
    // The fields named here are the ones a copy carries over, and the names also serve as keys in
    // template JSON, such as "target" and "value" in the crate template.
    static void describe(ClassInfo<Linker>& c) {
        c.field("target", &Linker::target)
            .field("recorder", &Linker::recorder)
            .field("list", &Linker::list)
            .field("value", &Linker::value);
    }
    // Tests for 7 because the original is given that value before it is copied. The original
    // itself wakes inside add_component, while value is still 0, so only a copy whose fields were
    // written before awake sees true.
    void awake() override { saw_fields_in_awake = value == 7; }
};

class Instances : public ::testing::Test {
protected:
    Instances() {
        e.classes().add<Recorder>("Recorder");
        e.classes().add<Linker>("Linker");
    }
    Journal j; // outlives the engine, whose teardown still records
    Engine e;
    Scene& scene() { return e.scene(); }
};

} // namespace

TEST_F(Instances, ReferencesInsideTheTreeAreRemappedOthersKept) {
    Object* outside = scene().create_object("outside");
    Object* root = scene().create_object("root");
    // The tree is root/arm/hand, while "outside" has no parent and so lies beyond what is copied.
    Object* arm = scene().create_object("arm", &root->transform());
    Object* hand = scene().create_object("hand", &arm->transform());
    Recorder* rec = add_recorder(*hand, "hand", j);
    auto* link = root->add_component<Linker>();
    link->target = hand;
    link->recorder = rec;
    // One list mixes both cases: entry 0 points out of the tree and must stay as it is, entry 1
    // points into it and must move to the copy's own arm.
    link->list = {Ref<Object>(outside), Ref<Object>(arm)};
    link->value = 7;
    link->not_a_field = 99;

    Object* copy = scene().instantiate(*root);
    auto* copied = copy->get_component<Linker>();
    ASSERT_NE(copied, nullptr);
    // The path is relative to the copy's root, so this finds the new hand and not the one the
    // original links to.
    Transform* copied_hand = copy->transform().find("arm/hand");
    ASSERT_NE(copied_hand, nullptr);
    EXPECT_EQ(copied->target.get(), &copied_hand->object());
    EXPECT_EQ(copied->recorder.get(), copied_hand->object().get_component<Recorder>());
    EXPECT_EQ(copied->list[0].get(), outside);
    EXPECT_EQ(copied->list[1].get(), &copy->transform().find("arm")->object());
    EXPECT_EQ(copied->value, 7);
    EXPECT_EQ(copied->not_a_field, 0) << "state the code owns starts at the class's defaults";
    EXPECT_TRUE(copied->saw_fields_in_awake) << "awake runs after the fields are copied";
    // The original is untouched.
    EXPECT_EQ(link->target.get(), hand);
}

TEST_F(Instances, CopyIsPlacedBeforeItWakesAndKeepsNamesTagsAndActiveFlags) {
    Object* t = scene().create_object("hammer");
    t->tag = "cekic";
    Object* inner = scene().create_object("head", &t->transform());
    // Only the child's own flag is cleared. The check below reads active_self() to see that same
    // flag on the copy.
    inner->set_active(false);
    inner->transform().set_local_position(Vec3(0, 1, 0));
    Object* copy = scene().instantiate(*t, Vec3(5, 0, 0), euler(0, 90, 0));
    EXPECT_EQ(copy->name, "hammer");
    EXPECT_EQ(copy->tag, "cekic");
    Object& copied_inner = copy->transform().find("head")->object();
    EXPECT_FALSE(copied_inner.active_self());
    // The child's local offset (0, 1, 0) lies on the axis of the 90 degree turn, so the turn
    // leaves it alone and the world position is (5, 0, 0) + (0, 1, 0) = (5, 1, 0).
    EXPECT_NEAR(glm::distance(copied_inner.transform().position(), Vec3(5, 1, 0)), 0.0f, 1e-5f);
}

TEST_F(Instances, TemplatesFromTheStoreCopyIntoTheScene) {
    testing_support::TempDir dir;
    // "target" is written as a path, here to the child "lid", and becomes a reference when the
    // template is built.
    dir.write("templates/crate.json", R"({"name": "crate", "tag": "box",
        "components": [{"class": "Linker", "value": 7, "target": "lid"}],
        "children": [{"name": "lid", "position": [0, 1, 0]}]})");
    // The fixture's engine is built without an asset directory, so this test makes its own and
    // registers Linker again. The directory is declared first and therefore outlives the engine.
    Engine e2(testing_support::options_with_assets(dir.path()));
    e2.classes().add<Linker>("Linker");
    Object& tmpl = e2.templates().get("crate");
    Object* a = e2.scene().instantiate(tmpl, Vec3(1, 0, 0), quat_identity());
    Object* b = e2.scene().instantiate(tmpl, Vec3(2, 0, 0), quat_identity());
    // Each copy must point at its own lid, neither at the template's nor at the other copy's.
    EXPECT_EQ(a->get_component<Linker>()->target.get(), &a->transform().find("lid")->object());
    EXPECT_EQ(b->get_component<Linker>()->target.get(), &b->transform().find("lid")->object());
    // Two and not three: the template carries the tag "box" as well, but it is not part of the
    // scene.
    EXPECT_EQ(e2.scene().find_with_tag("box").size(), 2u);
    EXPECT_EQ(&e2.templates().get("crate"), &tmpl) << "a template loads once";
}
