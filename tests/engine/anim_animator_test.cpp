// Animator parameters: declared floats and bools by name; unknown names read as 0 / false.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/anim/animator.h"
#include "engine/runtime/engine.h"

using namespace engine;

// Checks an Animator's named parameters on a component in a live scene. Values come in through
// declare_float, declare_bool or the parameters list, are changed by the setters and read by the
// getters. A log sink collects the engine's warnings meanwhile, so a test can tell accepted use
// from misuse.
class AnimatorTest : public ::testing::Test {
protected:
    AnimatorTest() {
        e.log().set_sink([this](LogLevel level, std::string_view m) {
            if (level == LogLevel::Warning)
                warnings.emplace_back(m);
        });
        animator = e.scene().create_object("hero")->add_component<Animator>();
    }
    Engine e;
    Animator* animator = nullptr;
    std::vector<std::string> warnings;
};

TEST_F(AnimatorTest, DeclaredParametersKeepTheirValues) {
    animator->declare_float("Speed", 0.5f);
    animator->declare_bool("OnGround", true);
    EXPECT_TRUE(animator->has_parameter("Speed"));
    EXPECT_EQ(animator->get_float("Speed"), 0.5f);
    EXPECT_TRUE(animator->get_bool("OnGround"));
    animator->set_float("Speed", 2.0f);
    animator->set_bool("OnGround", false);
    EXPECT_EQ(animator->get_float("Speed"), 2.0f);
    EXPECT_FALSE(animator->get_bool("OnGround"));
    animator->declare_bool("Speed"); // declaring again retypes it
    // The new bool starts at false; the 2.0 stored before does not carry over as true.
    EXPECT_FALSE(animator->get_bool("Speed"));
    EXPECT_TRUE(warnings.empty());
}

TEST_F(AnimatorTest, UnknownOrMistypedNamesReadAsZeroAndWarnOnce) {
    animator->declare_float("Speed", 1.0f);
    EXPECT_EQ(animator->get_float("Jump"), 0.0f);
    EXPECT_FALSE(animator->get_bool("Jump"));
    animator->set_float("Jump", 3.0f);
    EXPECT_FALSE(animator->has_parameter("Jump"));
    EXPECT_FALSE(animator->get_bool("Speed"));
    // A setter of the wrong type leaves the float at its 1.0.
    animator->set_bool("Speed", true);
    EXPECT_EQ(animator->get_float("Speed"), 1.0f);
    // Five misuses, three of Jump and two of Speed, give two warnings.
    EXPECT_EQ(warnings.size(), 2u) << "one warning per name";
}

TEST_F(AnimatorTest, InspectShowsEveryParameterWithBoolsAsBooleans) {
    animator->declare_float("Speed", 0.25f);
    animator->declare_bool("Dash", true);
    nlohmann::json j = nlohmann::json::object();
    animator->inspect(j);
    // 0.25 is exact as a float, so it equals the parsed double; 0.1 would not.
    EXPECT_EQ(j["anim"], nlohmann::json::parse(R"({"Speed": 0.25, "Dash": true})"));
}

TEST_F(AnimatorTest, SceneDeclaredParametersStartEachCopyAfresh) {
    Object* original = e.scene().create_object("template");
    e.scene().begin_batch();
    auto* a = original->add_component<Animator>();
    a->parameters = {AnimatorParameter{"AttackSpeed1", false, 2.4f},
                     AnimatorParameter{"Attack1", true, 0.0f}};
    e.scene().end_batch();
    // Changes the running value alone; the copy is set up from the parameters list, so it reads
    // 2.4 and not 9.
    a->set_float("AttackSpeed1", 9.0f);
    Object* copy = e.scene().instantiate(*original);
    auto* b = copy->get_component<Animator>();
    EXPECT_EQ(b->get_float("AttackSpeed1"), 2.4f);
    EXPECT_FALSE(b->get_bool("Attack1"));
    EXPECT_EQ(a->get_float("AttackSpeed1"), 9.0f);
}
