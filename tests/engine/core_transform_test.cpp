// Transforms: world and local values under parents, lookups by name and path.
#include <gtest/gtest.h>

#include "engine/math/rotation.h"
#include "engine/runtime/engine.h"

using namespace engine;

namespace {
// Checks how transforms combine under parents, how objects are found by name, path and tag, and
// how queued key events turn into per-frame input state. Vectors are compared per component within
// 1e-4, because rotations leave small rounding errors. Every test builds its own Engine or Input,
// so none depends on another's objects or keys.
void expect_vec(const Vec3& a, const Vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}
} // namespace

TEST(TransformTest, WorldValuesComposeDownTheChain) {
    Engine e;
    Object* parent = e.scene().create_object("parent");
    parent->transform().set_position(Vec3(10, 0, 0));
    parent->transform().set_rotation(euler(0, 90, 0));
    parent->transform().set_local_scale(Vec3(2));
    Object* child = e.scene().create_object("child", &parent->transform());
    child->transform().set_local_position(Vec3(0, 0, 1));
    // The parent's scale makes the local (0, 0, 1) into (0, 0, 2), its yaw of 90 turns that to (2,
    // 0, 0), and its position adds 10 to x.
    expect_vec(child->transform().position(), Vec3(12, 0, 0));
    expect_vec(child->transform().forward(), Vec3(1, 0, 0));
    expect_vec(child->transform().lossy_scale(), Vec3(2));
    child->transform().set_position(Vec3(10, 4, 0));
    // Going back to local reverses this: (10, 4, 0) less the parent's position is (0, 4, 0), and
    // halving for the scale gives (0, 2, 0).
    expect_vec(child->transform().local_position(), Vec3(0, 2, 0));
    child->transform().translate(Vec3(0, 0, 1)); // along its own forward, +x in the world
    // The step is one world unit, from 10 to 11: the parent's scale of 2 does not stretch it.
    expect_vec(child->transform().position(), Vec3(11, 4, 0));
}

TEST(TransformTest, ReparentingKeepsTheWorldPlacementAndRefusesCycles) {
    Engine e;
    Object* a = e.scene().create_object("a");
    a->transform().set_position(Vec3(1, 2, 3));
    Object* b = e.scene().create_object("b");
    b->transform().set_position(Vec3(5, 5, 5));
    b->transform().set_euler_angles(Vec3(0, 45, 0));
    a->transform().set_parent(&b->transform());
    expect_vec(a->transform().position(), Vec3(1, 2, 3));
    EXPECT_EQ(b->transform().child_count(), 1u);
    // Here a is already under b, so this call would close a loop. It is refused without an error
    // and b stays a root.
    b->transform().set_parent(&a->transform());
    EXPECT_EQ(b->transform().parent(), nullptr) << "a parent cannot become its child's child";
    a->transform().set_parent(nullptr);
    EXPECT_EQ(b->transform().child_count(), 0u);
    expect_vec(a->transform().position(), Vec3(1, 2, 3));
}

TEST(TransformTest, LookupByNamePathAndTag) {
    Engine e;
    Object* canvas = e.scene().create_object("Canvas");
    Object* panel = e.scene().create_object("Panel", &canvas->transform());
    Object* label = e.scene().create_object("Label", &panel->transform());
    label->tag = "score";
    // The path is relative to the canvas, so it leaves out the canvas's own name.
    EXPECT_EQ(canvas->transform().find("Panel/Label"), &label->transform());
    EXPECT_EQ(canvas->transform().find("Panel/Nope"), nullptr);
    EXPECT_EQ(e.scene().find("Label"), label);
    EXPECT_EQ(e.scene().find("Canvas/Panel/Label"), label);
    EXPECT_EQ(label->path(), "Canvas/Panel/Label");
    EXPECT_EQ(e.scene().find_with_tag("score").size(), 1u);
    // Only the panel is switched off, yet the label below it drops out of the name and tag
    // searches too.
    panel->set_active(false);
    EXPECT_EQ(e.scene().find("Label"), nullptr) << "find sees active objects only";
    EXPECT_EQ(e.scene().find_path("Canvas/Panel/Label"), label);
    EXPECT_TRUE(e.scene().find_with_tag("score").empty());
}

TEST(InputTest, PressedAndReleasedLastOneFrame) {
    Input in;
    // A queued event shows only after the next begin_frame.
    in.queue_key(Key::W, true);
    in.begin_frame();
    EXPECT_TRUE(in.pressed(Key::W));
    EXPECT_TRUE(in.held(Key::W));
    // With no new event, the press ends but the key stays held.
    in.begin_frame();
    EXPECT_FALSE(in.pressed(Key::W));
    EXPECT_TRUE(in.held(Key::W));
    in.queue_key(Key::W, false);
    in.queue_key(Key::S, true);
    in.queue_key(Key::S, false);
    in.begin_frame();
    EXPECT_TRUE(in.released(Key::W));
    EXPECT_FALSE(in.held(Key::W));
    EXPECT_TRUE(in.pressed(Key::S)) << "a tap inside one frame still counts as a press";
    EXPECT_FALSE(in.held(Key::S));
    EXPECT_EQ(key_from_name("return"), Key::Return);
    // Key names are matched with their case, and an unknown name gives no value.
    EXPECT_EQ(key_from_name("Return"), std::nullopt);
}
