// Enemies: a hit swells and knocks back the enemy, takes its hit points, shows the damage and
// sprays blood; the killing hit leaves a ragdoll and counts a kill while a match runs; enemies
// wander, stand stunned after a hit, and remove themselves when no match runs.
#include "tests/game/arena_fixture.h"

using namespace characters_testing;

namespace {

// An enemy whose timing tests may set.
class ProbeEnemy : public EnemyBehaviour {
public:
    // Hands the registration on to the enemy's own description, so the probe is declared to the
    // engine as an enemy is and adds no fields of its own.
    static void describe(ClassInfo<ProbeEnemy>& c) { EnemyBehaviour::describe_character(c); }
    void set_last_check(float t) { LastCheckTime = t; }
    void set_last_hurt(float t) { LastHurtTime = t; }
};

// Builds on the arena fixture with enemies that have hit points set by the test. Most tests start
// with DemoStage::Playing false unless they set it, and an enemy then leaves on its first frame,
// so anything that needs it for longer must turn the match on first.
class EnemyTest : public ArenaTest {
protected:
    // The base fixture has registered the game's classes by now; the probe is added before a test
    // body creates one.
    EnemyTest() { e.classes().add<ProbeEnemy>("ProbeEnemy"); }

    // Hit points are written after character() returns, so after the enemy has woken. HP and MaxHP
    // get the same value, which makes the first hit start from full health. The _2L type has no
    // hands, so no equipment gets in the way.
    ProbeEnemy* enemy(const Vec3& feet, float hp) {
        auto* en = character<ProbeEnemy>(hero_setting(CharacterType::_2L), feet);
        en->HP = en->MaxHP = hp;
        return en;
    }
    Object* attacker() { return scene().create_object("Attacker"); }
    // Looks the number up by its object name, "-x", and gives null once it has gone. A test that
    // hits several times must remove the old number first, or the lookup may return that one.
    TextMesh* damage_number() {
        Object* o = scene().find("-x");
        return o ? o->get_component<TextMesh>() : nullptr;
    }
    // Red cubes for n cubes and a 32-bit share, as the loop counts them.
    static int red_for(int n, float share) {
        // Counts the indices below n * share, which rounds the product up: for 6 cubes at 0.3 the
        // limit is 1.8, so 0 and 1 count and the result is 2.
        int red = 0;
        for (int i = 0; i < n; ++i)
            red += float(i) < float(n) * share ? 1 : 0;
        return red;
    }
};

} // namespace

TEST_F(EnemyTest, AHitSwellsKnocksBackTakesHitPointsAndShowsTheDamage) {
    DemoStage::Playing = true; // else it leaves on its first frame
    ground();
    main_camera(Vec3(0, 10, -10), Vec3(45, 0, 0));
    EnemyBehaviour* en = enemy(Vec3(0, 0, -2), 60);
    // The attacker stands at the origin and the enemy at z = -2, so "away" is along -z and the hit
    // should leave it near -2.2.
    en->Hurt(10, attacker()->transform());
    EXPECT_EQ(en->HP, 50.0f);
    EXPECT_EQ(en->transform().local_scale(), Vec3(2.0f));
    Vec3 p = en->transform().position();
    EXPECT_NEAR(p.z, -2.2f, 0.1f + 1e-5f) << "0.2 away from the attacker, give or take 0.1";
    EXPECT_NEAR(p.x, 0.0f, 0.1f + 1e-5f);
    EXPECT_EQ(p.y, 0.0f);
    EXPECT_EQ(en->last_hurt_time(), e.time());
    EXPECT_TRUE(en->alive_enemy());

    TextMesh* number = damage_number();
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->text, "10");
    // The number rises with the health lost: 2 above the feet at full health and 2 more at none.
    // With 50 of 60 left that is 2 + 2 * 1/6, about 2.33.
    EXPECT_NEAR(number->transform().position().y - p.y, 2.0f + 2.0f * (1.0f - 50.0f / 60.0f),
                1e-5f);
    EXPECT_EQ(number->character_size, 0.3f);
    EXPECT_EQ(number->color, Color(0.9f, 0.3f, 0.3f, 1.0f));
    Quat q = scene().find("Main Camera")->transform().rotation();
    // A quaternion and its negative are the same turn, so the absolute dot product is compared: 1
    // means the number is turned exactly like the camera.
    EXPECT_NEAR(std::abs(glm::dot(number->transform().rotation(), q)), 1.0f, 1e-5f);

    // Back toward size 1 by a tenth of the gap each frame; the number goes after a second.
    e.frame();
    EXPECT_NEAR(en->transform().local_scale().x, 1.9f, 1e-5f);
    frames(60);
    // After 61 frames in all the gap has shrunk to 0.9 to the power 61, about 0.002, well inside
    // the tolerance.
    EXPECT_NEAR(en->transform().local_scale().x, 1.0f, 0.01f);
    EXPECT_EQ(damage_number(), nullptr);
}

TEST_F(EnemyTest, DamageNumbersReadAtLeastTwoDigits) {
    struct Case {
        float damage;
        const char* text;
    };
    // The damage is rounded to a whole number and then padded to two digits: 7.6 becomes 8 and
    // reads "08", while 123 keeps its three digits.
    for (Case c : {Case{7.6f, "08"}, Case{12.3f, "12"}, Case{5.0f, "05"}, Case{123.0f, "123"}}) {
        EnemyBehaviour* en = enemy(Vec3(0), 1000);
        en->Hurt(c.damage, attacker()->transform());
        ASSERT_NE(damage_number(), nullptr);
        EXPECT_EQ(damage_number()->text, c.text) << c.damage;
        // Removes this round's number, so that the next round's lookup finds its own.
        scene().destroy_immediate(*scene().find("-x"));
    }
}

TEST_F(EnemyTest, AHitSpraysBetweenSixAndThirteenCubesWithTheirRedShare) {
    std::set<int> seen;
    // The cube count is random, so the range is tested over many hits.
    for (int round = 0; round < 40; ++round) {
        EnemyBehaviour* en = enemy(Vec3(0), 1000);
        en->Hurt(1, attacker()->transform());
        int n = int(named("BloodTemplate"));
        EXPECT_GE(n, 6);
        EXPECT_LE(n, 13);
        // The red cubes come on top of the ordinary ones and are counted under their own name: a
        // spray of 10 ordinary cubes brings 3 red ones, 13 objects in all.
        EXPECT_EQ(int(named("RedBloodTemplate")), red_for(n, 0.3f)) << n;
        seen.insert(n);
        // Empties the scene so that the next round counts from zero. The blood templates live in
        // the template store, not in this scene, and stay usable.
        for (const auto& o : scene().objects())
            if (o && !o->destroying() && o->name != "Ground")
                scene().destroy_immediate(*o);
    }
    // Eight counts are possible, 6 to 13; forty draws should show at least five of them.
    EXPECT_GT(seen.size(), 4u) << "the count is drawn";
    // The product has to be rounded to 32 bits. In wider arithmetic 10 * 0.3f is slightly above 3,
    // index 3 would pass as well, and the result would be 4.
    EXPECT_EQ(red_for(10, 0.3f), 3) << "10 * 0.3f is exactly 3";
    EXPECT_EQ(red_for(30, 0.6f), 18);
    EXPECT_EQ(red_for(6, 0.3f), 2);
    EXPECT_EQ(red_for(13, 0.3f), 4);
    EXPECT_EQ(red_for(28, 0.6f), 17);
    EXPECT_EQ(red_for(39, 0.6f), 24);
}

TEST_F(EnemyTest, BloodCubesFlyFromAboveTheEnemyAndGoAfterTenSecondsTheirColliderAfterFive) {
    ground();
    EnemyBehaviour* en = enemy(Vec3(1, 0, 0), 1000);
    Object* a = attacker();
    a->transform().set_position(Vec3(0, 0, 0));
    en->Hurt(1, a->transform());
    Object* cube = scene().find("BloodTemplate");
    ASSERT_NE(cube, nullptr);
    // From 1.5 above the enemy where the knock-back put it.
    EXPECT_EQ(cube->transform().position(), en->transform().position() + Vec3(0, 1.5f, 0));
    float s = cube->transform().local_scale().x;
    EXPECT_GE(s, 0.5f);
    EXPECT_LE(s, 1.5f);
    auto* body = cube->get_component<Rigidbody>();
    EXPECT_EQ(body->angular_velocity(), Vec3(1.0f));
    // From here on the cube may vanish, so its end is asked of the reference, which turns false,
    // and not of the raw pointer. The enemy itself is gone after the first frame, since no match
    // runs; its blood outlives it.
    Ref<Object> ref(cube);
    while (e.time() < 4.9f)
        e.frame();
    EXPECT_NE(cube->get_component<BoxCollider>(), nullptr);
    while (e.time() < 5.1f)
        e.frame();
    EXPECT_EQ(cube->get_component<BoxCollider>(), nullptr);
    EXPECT_TRUE(ref);
    while (e.time() < 10.1f)
        e.frame();
    EXPECT_FALSE(ref);
}

TEST_F(EnemyTest, AKillDuringAMatchLeavesARagdollBloodAndCountsOnceOnTheStage) {
    build_stage();
    DemoStage::Playing = true;
    DemoStage::CurrentEnemyNum = 5;
    CameraBehaviour::CameraSize = cam->orthographic_size;
    // The hit of 50 is larger than the 40 hit points, so the test also shows what overkill does to
    // the number and its height.
    EnemyBehaviour* en = enemy(Vec3(0), 40);
    Ref<Object> ref(&en->object());
    en->Hurt(50, attacker()->transform());
    EXPECT_FALSE(en->alive_enemy());
    EXPECT_TRUE(ref) << "removed at the end of the frame";
    EXPECT_EQ(DemoStage::CurrentEnemyNum, 4);
    EXPECT_EQ(stage->current_kill_num(), 1);
    EXPECT_EQ(kills->text, "01");
    EXPECT_EQ(damage_number()->text, "50");
    // The health share is taken at zero, not below it: -10 of 40 would put the number at 4.5
    // instead of 4.
    EXPECT_NEAR(damage_number()->transform().position().y, 4.0f, 1e-5f) << "4 up at zero HP";
    EXPECT_EQ(named("RagDollTemplate"), 1u);
    // Death cubes (28 to 39, 60 % red) then the hit's (6 to 13, 30 % red).
    int ordinary = int(named("BloodTemplate"));
    int red = int(named("RedBloodTemplate"));
    bool split = false;
    // Only the sums of the two sprays are visible, so this searches for a pair of counts that
    // explains both. For example, 40 ordinary and 21 red cubes fit a death spray of 30 with 18 red
    // and a hit spray of 10 with 3 red.
    for (int d = 28; d < 40; ++d) {
        int h = ordinary - d;
        if (h >= 6 && h < 14 && red == red_for(d, 0.6f) + red_for(h, 0.3f))
            split = true;
    }
    EXPECT_TRUE(split) << ordinary << " ordinary and " << red << " red cubes";
    EXPECT_EQ(light->color, Color(0.6f, 0.3f, 0.3f, 1.0f)) << "the camera tints the light";
    EXPECT_TRUE(stage->is_invoking("PlayDieoutSound"));

    // Later hits on the dead enemy count nothing more.
    en->Hurt(50, attacker()->transform());
    EXPECT_EQ(DemoStage::CurrentEnemyNum, 4);
    EXPECT_EQ(stage->current_kill_num(), 1);
    EXPECT_EQ(named("RagDollTemplate"), 1u);
    // The dead enemy stayed in the scene until this frame, which is why the second hit could still
    // reach it.
    e.frame();
    EXPECT_FALSE(ref);
}

TEST_F(EnemyTest, OutsideAMatchADeathLeavesNothingAndCountsNothing) {
    DemoStage::CurrentEnemyNum = 5;
    EnemyBehaviour* en = enemy(Vec3(0), 40);
    en->Hurt(50, attacker()->transform());
    EXPECT_FALSE(en->alive_enemy());
    EXPECT_EQ(DemoStage::CurrentEnemyNum, 5);
    EXPECT_EQ(named("RagDollTemplate"), 0u);
    // A hit sprays at most 13 ordinary cubes and a death at least 28, so a count up to 13 rules
    // out the death spray.
    EXPECT_LE(named("BloodTemplate"), 13u) << "only the hit's cubes";
}

TEST_F(EnemyTest, TheRagdollsCollidersGoAfterFiveSecondsAndTheRagdollAfterTen) {
    ground();
    DemoStage::Playing = true;
    EnemyBehaviour* en = enemy(Vec3(0), 1);
    en->Hurt(5, attacker()->transform());
    Object* doll = scene().find("RagDollTemplate");
    ASSERT_NE(doll, nullptr);
    Ref<Object> ref(doll);
    while (e.time() < 5.1f)
        e.frame();
    EXPECT_EQ(doll->get_component<BoxCollider>(), nullptr);
    while (e.time() < 10.1f)
        e.frame();
    EXPECT_FALSE(ref);
}

TEST_F(EnemyTest, WhenTheMatchStopsEveryEnemyRemovesItselfAndTheCountStays) {
    ground();
    DemoStage::Playing = true;
    DemoStage::CurrentEnemyNum = 3;
    std::vector<Ref<Object>> refs;
    // The enemies stand 3 apart, and references are kept because the objects are expected to
    // disappear.
    for (int i = 0; i < 3; ++i)
        refs.emplace_back(&enemy(Vec3(float(i) * 3, 0, 0), 40)->object());
    frames(3);
    for (auto& r : refs)
        EXPECT_TRUE(r);
    DemoStage::Playing = false;
    frames(2);
    for (auto& r : refs)
        EXPECT_FALSE(r);
    // Leaving because the match ended is no death: the count is untouched and neither ragdoll nor
    // blood appears.
    EXPECT_EQ(DemoStage::CurrentEnemyNum, 3);
    EXPECT_EQ(named("RagDollTemplate"), 0u);
    EXPECT_EQ(named("BloodTemplate"), 0u);
}

TEST_F(EnemyTest, AStunnedEnemyStandsStillForThreeTenthsOfASecond) {
    ground();
    DemoStage::Playing = true;
    ProbeEnemy* en = enemy(Vec3(0), 1000);
    // The last course check is put far in the future, so the time since then never reaches the
    // interval and the course set below stays.
    en->set_last_check(1e9f); // no new course, dash or jump
    frames(2);
    en->set_aim_move(Vec2(0, 1));
    en->SetRunIfMove(true);
    // hurt at the start of this frame: frames until 0.3 s later are stunned
    en->set_last_hurt(e.time());
    float hurt_at = e.time();
    // The small margin keeps rounding in the summed frame times from treating the frame at 0.3 s
    // as still stunned.
    while (e.time() - hurt_at < 0.3f - 1e-4f) {
        e.frame();
        EXPECT_EQ(Vec2(en->aim_velocity().x, en->aim_velocity().z), Vec2(0.0f))
            << "at " << e.time() - hurt_at;
    }
    e.frame();
    // 5 is the RunSpeed of hero_setting. Only the length is compared, so the heading does not
    // matter.
    EXPECT_NEAR(glm::length(Vec2(en->aim_velocity().x, en->aim_velocity().z)), 5.0f, 1e-4f)
        << "runs again at 0.3 s";
}

TEST_F(EnemyTest, WithNoCourseAnEnemyTurnsTowardYaw180FromTheCamera) {
    ground();
    DemoStage::Playing = true;
    ProbeEnemy* en = enemy(Vec3(0), 1000);
    en->set_last_check(1e9f);
    en->set_aim_move(Vec2(0.0f));
    frames(60);
    EXPECT_NEAR(to_euler(en->aim_rotation()).y, 180.0f, 0.01f);
    EXPECT_NEAR(en->transform().euler_angles().y, 180.0f, 0.01f);
}

TEST_F(EnemyTest, ANewCourseRunsSevenTimesInTen) {
    ProbeEnemy* en = enemy(Vec3(0), 1000);
    int runs = 0;
    for (int i = 0; i < 2000; ++i) {
        en->ChangeDir();
        Vec2 m = en->aim_move();
        ASSERT_LE(std::abs(m.x), 1.0f);
        ASSERT_LE(std::abs(m.y), 1.0f);
        runs += en->RunIfMove() ? 1 : 0;
    }
    // With 2000 draws at 0.7 the standard deviation is about 0.01, so the tolerance of 0.05 is
    // nearly five of them and a chance failure is very unlikely.
    EXPECT_NEAR(runs / 2000.0, 0.7, 0.05);
}

TEST_F(EnemyTest, EnemiesChangeCourseAtMostOnceASecond) {
    ground();
    DemoStage::Playing = true;
    ProbeEnemy* en = enemy(Vec3(0), 1000);
    e.frame();
    Vec2 first = en->aim_move();
    EXPECT_NE(first, Vec2(0.0f)) << "the first frame always picks a course";
    // The course was picked on the first frame, so every frame that starts before 1 s must still
    // show it; the two frames after the loop carry the enemy past the second.
    while (e.time() < 1.0f) {
        e.frame();
        EXPECT_EQ(en->aim_move(), first) << e.time();
    }
    frames(2);
    EXPECT_NE(en->aim_move(), first);
}
