// Character setup: the configuration records, the links to controller and animator, the
// animation parameters and how weapon descriptions are applied.
#include <cfloat>

#include "engine/assets/scene_file.h"
#include "engine/assets/template_store.h"
#include "tests/game/characters_fixture.h"

using namespace characters_testing;

// Each body kind answers yes to one of the four exact-kind questions. HasHand() follows the "2H"
// kinds, while Has2L() and Has4L() split the four kinds by legs, so a new kind needs a row here
// with all seven answers.
TEST(BehaviourSettingTest, BodyKindProperties) {
    struct Case {
        CharacterType type;
        bool is2l2h, is2l, is4l2h, is4l, hand, two_legs, four_legs;
    };
    const Case cases[] = {
        {CharacterType::_2L2H, true, false, false, false, true, true, false},
        {CharacterType::_2L, false, true, false, false, false, true, false},
        {CharacterType::_4L2H, false, false, true, false, true, false, true},
        {CharacterType::_4L, false, false, false, true, false, false, true},
    };
    for (const Case& c : cases) {
        BehaviourSetting s;
        s.characterType = c.type;
        // The trace names the body kind in the message of any failure below. Indexing with the
        // enumerator's value relies on the values running from zero in the order of the name list.
        SCOPED_TRACE(enum_names(c.type)[size_t(c.type)]);
        EXPECT_EQ(s.Is2L2H(), c.is2l2h);
        EXPECT_EQ(s.Is2L(), c.is2l);
        EXPECT_EQ(s.Is4L2H(), c.is4l2h);
        EXPECT_EQ(s.Is4L(), c.is4l);
        EXPECT_EQ(s.HasHand(), c.hand);
        EXPECT_EQ(s.Has2L(), c.two_legs);
        EXPECT_EQ(s.Has4L(), c.four_legs);
    }
}

// Starting from a filled-in sword description means that Default() has to replace values already
// there, not merely leave a fresh record alone.
TEST(WeaponInfoTest, DefaultIsTheBareHand) {
    WeaponInfo w = sword_info();
    w.Default();
    EXPECT_EQ(w.Type(), WeaponType::Hand);
    EXPECT_EQ(w.WeaponBehaviour(), WeaponBehaviour::Hand);
    EXPECT_EQ(w.MinDamage(), 5.0f);
    EXPECT_EQ(w.MaxDamage(), 6.0f);
    EXPECT_EQ(w.AttackSpeed1(), 4.0f);
    EXPECT_EQ(w.AttackSpeed2(), 3.0f);
    EXPECT_EQ(w.AttackRange(), 1.0f);
}

TEST(WeaponInfoTest, DamageDrawsAnewWithinItsRange) {
    // A fixed seed makes the draws the same on each run, so the check for variation below cannot
    // fail by chance on one run and pass on the next.
    Random random(7);
    WeaponInfo w = WeaponInfo::Make(WeaponType::Axe, WeaponBehaviour::Single, 5, 6, 1, 1, 1);
    float first = w.Damage(random);
    bool varied = false;
    for (int i = 0; i < 50; ++i) {
        float d = w.Damage(random);
        EXPECT_GE(d, 5.0f);
        EXPECT_LE(d, 6.0f);
        // One draw that differs from the first is enough. The flag stays set once raised, so later
        // draws that happen to equal the first do no harm.
        varied = varied || d != first;
    }
    EXPECT_TRUE(varied);
    // With both bounds at 8 the draw has no width, and the result must be exactly 8 with no
    // rounding error, hence the exact comparison.
    WeaponInfo fixed = WeaponInfo::Make(WeaponType::Axe, WeaponBehaviour::Single, 8, 8, 1, 1, 1);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(fixed.Damage(random), 8.0f);
}

TEST(WeaponInfoTest, MovementClassOfEachWeaponBehaviour) {
    // The rows sit on the edges of the classes: 1 and 2 give class 1, 3 to 5 class 2, 6 and 7
    // class 3, and 8 upward class 4. Numbers outside the known behaviours do not fail: -3 falls
    // into class 0 and 99 into class 4.
    const std::pair<int32_t, int32_t> cases[] = {{-3, 0}, {0, 0},  {1, 1},  {2, 1},
                                                 {3, 2},  {5, 2},  {6, 3},  {7, 3},
                                                 {8, 4},  {10, 4}, {11, 4}, {99, 4}};
    for (auto [behaviour, expected] : cases)
        EXPECT_EQ(movement_class(behaviour), expected) << behaviour;
}

class CharacterSetupTest : public CharacterTest {};

TEST_F(CharacterSetupTest, AddingACharacterAddsItsControllerAndAnimatorWithTheElevenParameters) {
    ProbeCharacter* c = character();
    Object& o = c->object();
    EXPECT_NE(o.get_component<CharacterController>(), nullptr);
    Animator* a = o.get_component<Animator>();
    ASSERT_NE(a, nullptr);
    for (const char* name : {"Speed", "RunWalkID", "AttackID", "MovementID", "AttackSpeed1",
                             "AttackSpeed2", "AttackRandom"}) {
        // 2.5 has a fraction, so a parameter kept as a whole number could not give it back.
        a->set_float(name, 2.5f);
        EXPECT_EQ(a->get_float(name), 2.5f) << name << " is a float";
    }
    for (const char* name : {"OnGround", "Attack1", "Attack2", "Dash"}) {
        a->set_bool(name, true);
        EXPECT_TRUE(a->get_bool(name)) << name << " is a bool";
    }
}

TEST_F(CharacterSetupTest, ConstructionDefaults) {
    ProbeCharacter* c = character(hero_setting(CharacterType::_2L));
    // -FLT_MAX lies below any clock reading, so a test of the current time against it passes from
    // the first frame and neither the first attack nor the first dash has to wait.
    EXPECT_EQ(c->next_attack_time(), -FLT_MAX);
    EXPECT_EQ(c->next_dash_time(), -FLT_MAX);
    EXPECT_EQ(c->jump_count(), 0);
    EXPECT_EQ(c->prev_variant(), 0);
    EXPECT_TRUE(c->fix_pending());
    EXPECT_EQ(c->aim_velocity(), Vec3(0.0f));
}

TEST_F(CharacterSetupTest, IntegerParametersReadBackTruncatedTowardZero) {
    ProbeCharacter* c = character();
    struct Case {
        float stored;
        int32_t read;
    };
    // The values tell truncation from its neighbours: rounding would turn 1.9 into 2, and flooring
    // would turn -0.5 into -1. RunIfMove() holds when the truncated number is exactly 1, so 1.9
    // still means running while 0.99 does not.
    for (Case k : {Case{1.9f, 1}, Case{-0.5f, 0}, Case{-1.7f, -1}, Case{0.99f, 0}}) {
        anim(*c).set_float("RunWalkID", k.stored);
        anim(*c).set_float("AttackID", k.stored);
        anim(*c).set_float("AttackRandom", k.stored);
        EXPECT_EQ(c->RunIfMove(), k.read == 1) << k.stored;
        EXPECT_EQ(c->AniWeaponBehaviourID(), k.read) << k.stored;
        EXPECT_EQ(c->AniAttackRandom(), k.read) << k.stored;
    }
    c->SetRunIfMove(true);
    EXPECT_EQ(anim(*c).get_float("RunWalkID"), 1.0f);
    c->SetRunIfMove(false);
    EXPECT_EQ(anim(*c).get_float("RunWalkID"), 0.0f);
}

TEST_F(CharacterSetupTest, AttackSpeedsAreRaisedToTheirTwoBounds) {
    ProbeCharacter* c = character();
    struct Case {
        float speed, animation, logic;
    };
    // The animation speed has a floor of 2.4 and the logic speed one of 0.1, applied separately. A
    // speed of 2 therefore plays at 2.4 but keeps 2 for the logic, 0.05 is raised in both, and 3
    // passes through unchanged. Negative input ends on the floors too.
    for (Case k : {Case{3.0f, 3.0f, 3.0f}, Case{2.0f, 2.4f, 2.0f}, Case{0.05f, 2.4f, 0.1f},
                   Case{-4.0f, 2.4f, 0.1f}}) {
        c->SetWeaponInfo(WeaponBehaviour::Single, 0, 0, k.speed, k.speed, 0);
        EXPECT_FLOAT_EQ(anim(*c).get_float("AttackSpeed1"), k.animation) << k.speed;
        EXPECT_FLOAT_EQ(anim(*c).get_float("AttackSpeed2"), k.animation) << k.speed;
        EXPECT_FLOAT_EQ(c->logic_speed1(), k.logic) << k.speed;
        EXPECT_FLOAT_EQ(c->logic_speed2(), k.logic) << k.speed;
    }
}

TEST_F(CharacterSetupTest, WeaponDescriptionFormsWithHands) {
    ProbeCharacter* c = character();
    // The behaviour's number goes into "AttackID" and its movement class into "MovementID":
    // TwoHandsGun is 10, which belongs to class 4. Both speeds are above 2.4 and arrive as given.
    c->SetWeaponInfo(
        WeaponInfo::Make(WeaponType::Spear, WeaponBehaviour::TwoHandsGun, 1, 2, 5, 4, 9));
    EXPECT_EQ(anim(*c).get_float("AttackID"), 10.0f);
    EXPECT_EQ(anim(*c).get_float("MovementID"), 4.0f);
    EXPECT_EQ(anim(*c).get_float("AttackSpeed1"), 5.0f);
    EXPECT_EQ(anim(*c).get_float("AttackSpeed2"), 4.0f);

    Weapon* w = weapon("Sword", sword_info(WeaponBehaviour::DoubleGun));
    // Passing the weapon itself applies the description it carries: DoubleGun is 7, which
    // movement_class() puts in class 3.
    c->SetWeaponInfo(*w);
    EXPECT_EQ(anim(*c).get_float("AttackID"), 7.0f);
    EXPECT_EQ(anim(*c).get_float("MovementID"), 3.0f);

    // With no argument both numbers go to 0 and the speeds drop to their floors. These are not the
    // values of WeaponInfo::Default(), whose attack speed of 4 would have stayed 4.
    c->SetWeaponInfo();
    EXPECT_EQ(anim(*c).get_float("AttackID"), 0.0f);
    EXPECT_EQ(anim(*c).get_float("MovementID"), 0.0f);
    EXPECT_FLOAT_EQ(anim(*c).get_float("AttackSpeed1"), 2.4f);
    EXPECT_FLOAT_EQ(anim(*c).get_float("AttackSpeed2"), 2.4f);
    EXPECT_FLOAT_EQ(c->logic_speed1(), 0.1f);
}

TEST_F(CharacterSetupTest, WithoutHandsOnlyTheAttackSpeedsChange) {
    for (CharacterType type : {CharacterType::_2L, CharacterType::_4L}) {
        ProbeCharacter* c = character(hero_setting(type));
        anim(*c).set_float("AttackID", 0.0f);
        EXPECT_EQ(c->AniWeaponBehaviourID(), 1) << "no hands: always 1";
        // 6 and 9 are markers. No movement class is as high as 9, so a write to "MovementID" by
        // SetWeaponInfo() would show. The handless answer of 1 ignores the stored 6 just as it
        // ignored the 0 before.
        anim(*c).set_float("AttackID", 6.0f);
        anim(*c).set_float("MovementID", 9.0f);
        EXPECT_EQ(c->AniWeaponBehaviourID(), 1);
        c->SetWeaponInfo(
            WeaponInfo::Make(WeaponType::Axe, WeaponBehaviour::TwoHands, 1, 1, 8, 7, 1));
        EXPECT_EQ(anim(*c).get_float("AttackID"), 6.0f);
        EXPECT_EQ(anim(*c).get_float("MovementID"), 9.0f);
        EXPECT_EQ(anim(*c).get_float("AttackSpeed1"), 8.0f);
        EXPECT_EQ(anim(*c).get_float("AttackSpeed2"), 7.0f);
    }
}

TEST_F(CharacterSetupTest, ALostLinkIsFoundAgainAndAMissingOneIsAClearError) {
    ProbeCharacter* c = character();
    Object& o = c->object();
    EXPECT_FALSE(c->IsGrounded());
    scene().destroy(*o.get_component<Animator>());
    // destroy() alone leaves the removal pending; flushing carries it out now, so the next call
    // meets an object without an animator.
    scene().flush_destroyed();
    EXPECT_THROW(c->IsGrounded(), std::runtime_error);
    // The parameter starts as true here, whereas the old animator answered false, so a true result
    // can only have come from the new one. The earlier throw must not stop the character from
    // searching again.
    o.add_component<Animator>()->declare_bool("OnGround", true);
    EXPECT_TRUE(c->IsGrounded()) << "the new animator is looked up";
}

TEST_F(CharacterSetupTest, ScenesNameTheEnumerationsAndRecords) {
    // Enumerators are written by name, and the holder by its path from the scene root. The path
    // points to a child listed after the component that refers to it, so the reference must still
    // resolve when its target comes later in the document.
    Json doc = Json::parse(R"({"objects": [{"name": "Hero", "components": [{
        "class": "ProbeCharacter",
        "behaviourSetting": {"characterType": "_4L2H", "RunSpeed": 5, "JumpCount": 2,
            "DefaultHand": {"_type": "Shield", "weaponBehaviour": "TwoHandsMagic",
                            "attackSpeed1": 4, "attackSpeed2": 3}},
        "itemHolder": {"HandLHolder": "Hero/L"}}],
      "children": [{"name": "L"}]}]})");
    load_scene_document(scene(), doc, e.templates());
    auto* c = scene().find_component<ProbeCharacter>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->behaviourSetting.characterType, CharacterType::_4L2H);
    EXPECT_EQ(c->behaviourSetting.JumpCount, 2);
    EXPECT_EQ(c->behaviourSetting.DefaultHand.Type(), WeaponType::Shield);
    EXPECT_EQ(c->behaviourSetting.DefaultHand.WeaponBehaviour(), WeaponBehaviour::TwoHandsMagic);
    EXPECT_EQ(c->itemHolder.HandLHolder.get(), scene().find("Hero/L"));

    // An unknown enumerator name has to stop the load with an error; falling back to a default
    // body kind would hide the mistake in the scene.
    Json bad = Json::parse(R"({"objects": [{"components": [{"class": "ProbeCharacter",
        "behaviourSetting": {"characterType": "_3L"}}]}]})");
    EXPECT_THROW(load_scene_document(scene(), bad, e.templates()), SceneFileError);
}

TEST_F(CharacterSetupTest, ASecondCharacterOnOneObjectIsReportedAndDisabled) {
    std::vector<std::string> errors;
    e.log().set_sink([&](LogLevel level, std::string_view m) {
        if (level == LogLevel::Error)
            errors.emplace_back(m);
    });
    ProbeCharacter* first = character();
    auto* second = first->object().add_component<PlayerBehaviour>();
    // This stops the test when nothing was reported, because the next line reads errors[0].
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("already has a character"), std::string::npos) << errors[0];
    EXPECT_FALSE(second->enabled);
    EXPECT_TRUE(first->enabled);
    // The second character shares the object's existing controller, so there must still be one
    // after the component was added.
    EXPECT_EQ(first->object().get_components<CharacterController>().size(), 1u);
}
