// What the characters need of enemies and the stage: a hit swells and knocks back the enemy and
// takes its hit points; the killing hit removes it and counts it off while a match runs.
#include "game/characters/demo_stage.h"
#include "tests/game/characters_fixture.h"

using namespace characters_testing;

namespace {

// The stage's class-wide state, restored around each test.
class EnemyTest : public CharacterTest {
protected:
    EnemyTest() { reset_stage(); }
    ~EnemyTest() override { reset_stage(); }
    static void reset_stage() {
        DemoStage::Playing = false;
        DemoStage::CurrentEnemyNum = 0;
    }
    EnemyBehaviour* enemy(const Vec3& feet, float hp) {
        auto* en = character<EnemyBehaviour>(hero_setting(CharacterType::_2L), feet);
        en->HP = en->MaxHP = hp;
        return en;
    }
};

} // namespace

TEST_F(EnemyTest, AHitSwellsKnocksBackAndTakesHitPoints) {
    EnemyBehaviour* en = enemy(Vec3(0, 0, -2), 60);
    Object* attacker = scene().create_object("Attacker");
    en->Hurt(10, attacker->transform());
    EXPECT_EQ(en->HP, 50.0f);
    EXPECT_EQ(en->transform().local_scale(), Vec3(2.0f));
    Vec3 p = en->transform().position();
    EXPECT_NEAR(p.z, -2.2f, 0.1f + 1e-5f) << "0.2 away from the attacker, give or take 0.1";
    EXPECT_NEAR(p.x, 0.0f, 0.1f + 1e-5f);
    EXPECT_EQ(p.y, 0.0f);
    EXPECT_EQ(en->last_hurt_time(), e.time());
    EXPECT_TRUE(en->alive_enemy());
}

TEST_F(EnemyTest, TheKillingHitRemovesTheEnemyOnceAndCountsItOffOnlyDuringAMatch) {
    for (bool playing : {true, false}) {
        DemoStage::Playing = playing;
        DemoStage::CurrentEnemyNum = 5;
        EnemyBehaviour* en = enemy(Vec3(0), 40);
        Ref<Object> ref(&en->object());
        Object* attacker = scene().create_object("Attacker");
        en->Hurt(50, attacker->transform());
        en->Hurt(50, attacker->transform());
        EXPECT_FALSE(en->alive_enemy());
        EXPECT_TRUE(ref) << "removed at the end of the frame";
        EXPECT_EQ(DemoStage::CurrentEnemyNum, playing ? 4 : 5);
        e.frame();
        EXPECT_FALSE(ref);
    }
}

TEST_F(EnemyTest, TheStageIsPublishedWhileItExists) {
    Object* o = scene().create_object("Stage");
    auto* stage = o->add_component<DemoStage>();
    EXPECT_EQ(DemoStage::Main.get(), stage);
    DemoStage::PlaySound(9);
    scene().destroy_immediate(*o);
    EXPECT_FALSE(DemoStage::Main);
}
