// Attacks: which attack starts, the shared cooldown, the animation window, breaking off, the
// random variant, and the weapon's strike sweeping enemies and bodies with the physics running.
#include "tests/game/characters_fixture.h"

using namespace characters_testing;

// Drives attacks on characters built in code and checks the animation flags, the timing and the
// damage. swordsman makes the attacker, enemy makes targets whose HP shows what was hit, and
// fast_sword sets the rate that the timing tests depend on. A strike lands inside the attack call
// itself, so damage is read without running a frame, while the cooldown, the animation window and
// pushed bodies need frames to pass.
class AttackTest : public CharacterTest {
protected:
    // A character holding a sword in its left hand, facing world -z from the origin.
    ProbeCharacter* swordsman(const WeaponInfo& info = sword_info(),
                              const Vec3& feet = Vec3(0.0f)) {
        return character(hero_setting(), feet,
                         [&](Object& l, Object&) { weapon("Sword", info, &l); });
    }
    EnemyBehaviour* enemy(const std::string& name, const Vec3& feet, float hp = 100.0f) {
        auto* en = character<EnemyBehaviour>(hero_setting(CharacterType::_2L), feet);
        en->object().name = name;
        en->HP = en->MaxHP = hp;
        return en;
    }
    static WeaponInfo fast_sword(float speed) {
        // The same speed goes in for both attacks. It counts attacks per second, so 4 gives a
        // cooldown of 0.25 s.
        return WeaponInfo::Make(WeaponType::Sword, WeaponBehaviour::Single, 10, 10, speed, speed,
                                1.5f);
    }
};

TEST_F(AttackTest, IdOneStartsAttackOneAndAnyOtherIdAttackTwo) {
    for (int32_t id : {1, 2, 0, 7, -1}) {
        ProbeCharacter* c = swordsman();
        EXPECT_TRUE(c->Attack(id)) << id;
        EXPECT_EQ(anim(*c).get_bool("Attack1"), id == 1) << id;
        EXPECT_EQ(anim(*c).get_bool("Attack2"), id != 1) << id;
        // Each id gets a fresh character, so no cooldown or flag carries over from the one before.
        scene().destroy_immediate(c->object());
    }
}

TEST_F(AttackTest, RefusedAttacksChangeNothing) {
    ProbeCharacter* c = swordsman();
    ASSERT_TRUE(c->Attack1());
    // A copy of the generator taken after the successful attack. The two give the same next number
    // only if the refused attacks drew nothing in between.
    Random before = e.random();
    EXPECT_FALSE(c->Attack1()) << "the second attack in one frame";
    EXPECT_FALSE(c->Attack2());
    EXPECT_EQ(e.random().next_u32(), before.next_u32()) << "no random draw";

    ProbeCharacter* dasher = swordsman();
    dasher->Dash();
    EXPECT_FALSE(dasher->Attack1());
    EXPECT_FALSE(anim(*dasher).get_bool("Attack1"));
}

TEST_F(AttackTest, CooldownAllowsAnAttackExactlyAtItsEndAndBreakingOffDoesNotShortenIt) {
    ProbeCharacter* c = swordsman(fast_sword(4.0f)); // 0.25 s, binary-exact
    // One frame of 0.25 s brings the clock exactly to the end of the cooldown, so the test fails
    // if the comparison does not accept equality.
    e.set_delta_time(0.25f);
    ASSERT_TRUE(c->Attack1());
    EXPECT_EQ(c->next_attack_time(), 0.25f);
    c->BreakAttack();
    EXPECT_FALSE(c->Attack2()) << "one cooldown for both attacks, kept when broken off";
    e.frame();
    EXPECT_EQ(e.time(), 0.25f);
    EXPECT_TRUE(c->Attack2());
}

TEST_F(AttackTest, TheWindowEndsAfterOneOverTheAnimationSpeedAndTheCooldownUsesTheLogicRate) {
    // A rate of 1 per second: the window is 1 / 2.4 s, the cooldown a full second.
    ProbeCharacter* c = swordsman(fast_sword(1.0f));
    ASSERT_TRUE(c->Attack1());
    EXPECT_TRUE(c->is_invoking("BreakAttack"));
    int frames_attacking = 0;
    // The limit of 100 frames ends the loop if the flag never clears. The window of 0.4167 s
    // divided by 0.02 s is 20.8, so the flag drops in frame 21.
    while (anim(*c).get_bool("Attack1") && frames_attacking < 100) {
        e.frame();
        ++frames_attacking;
    }
    EXPECT_EQ(frames_attacking, 21) << "0.4167 s at 0.02 s a frame";
    frames(25);
    EXPECT_FALSE(c->Attack1()) << "0.92 s after the attack";
    // This makes 51 frames, or 1.02 s. Stopping at 50 would rest on rounded steps of 0.02 s adding
    // up to exactly one second.
    frames(5);
    EXPECT_TRUE(c->Attack1());
}

TEST_F(AttackTest, AnAttackOnTheGroundHaltsTheCharacterButNotInTheAir) {
    for (bool on_ground : {true, false}) {
        ProbeCharacter* c = swordsman();
        c->Move(Vec2(1, 0), 5);
        // The flag is set by hand because this test has no ground and runs no frame that could
        // update it.
        anim(*c).set_bool("OnGround", on_ground);
        ASSERT_TRUE(c->Attack1());
        EXPECT_EQ(c->aim_velocity().x, on_ground ? 0.0f : 5.0f);
        c->Move(Vec2(0, 1), 5);
        EXPECT_EQ(c->aim_velocity().z, 0.0f) << "movement ignored during the attack";
        scene().destroy_immediate(c->object());
    }
}

TEST_F(AttackTest, BreakAttackClearsBothFlagsAndThePendingCallsOnlyWhenAttacking) {
    ProbeCharacter* c = swordsman();
    // An unrelated call, pending for 3 s, shows whether BreakAttack cancels anything while no
    // attack is running.
    c->invoke("Jump", 3.0f);
    c->BreakAttack();
    EXPECT_TRUE(c->is_invoking("Jump")) << "no attack: nothing cancelled";
    ASSERT_TRUE(c->Attack2());
    c->BreakAttack();
    EXPECT_FALSE(anim(*c).get_bool("Attack2"));
    EXPECT_FALSE(c->is_invoking("BreakAttack"));
}

TEST_F(AttackTest, AboutThirtyPercentOfAttacksRepeatTheVariant) {
    // The cooldown of 0.01 s is shorter than a 0.02 s frame, so the single frame at the end of
    // each round is enough for the next attack to be accepted.
    ProbeCharacter* c = swordsman(fast_sword(100.0f));
    int repeats = 0;
    const int attacks = 2000;
    for (int i = 0; i < attacks; ++i) {
        int32_t before = c->prev_variant();
        ASSERT_TRUE(c->Attack1()) << i;
        int32_t now = c->AniAttackRandom();
        ASSERT_TRUE(now == 0 || now == 1);
        EXPECT_EQ(c->prev_variant(), now);
        repeats += now == before ? 1 : 0;
        c->BreakAttack();
        e.frame();
    }
    // About 600 repeats are expected and 520 to 680 accepted. The standard deviation is near 0.01,
    // so the margin is about four of them.
    EXPECT_NEAR(double(repeats) / attacks, 0.3, 0.04);
}

TEST_F(AttackTest, AttackOneHurtsTheFirstEnemyAttackTwoEveryEnemyOnce) {
    struct Case {
        int32_t id;
        float near_hp, far_hp;
    };
    // Attack 2 deals 1.5 times the damage.
    for (Case k : {Case{1, 90, 100}, Case{2, 85, 85}}) {
        ProbeCharacter* c = swordsman();
        EnemyBehaviour* near = enemy("Near", Vec3(0, 0, -1.2f));
        EnemyBehaviour* far = enemy("Far", Vec3(0, 0, -2.0f));
        // A second collider on the far enemy: reported twice, hurt once per strike.
        far->object().add_component<BoxCollider>()->size = Vec3(0.8f, 1.8f, 0.8f);
        // The attacker faces -z, so this enemy stands at its back, and the next one is in front
        // but out of reach.
        EnemyBehaviour* behind = enemy("Behind", Vec3(0, 0, 1.5f));
        EnemyBehaviour* beyond = enemy("Beyond", Vec3(0, 0, -5.0f));
        ASSERT_TRUE(c->Attack(k.id));
        SCOPED_TRACE(k.id);
        // A hit takes 10 with attack 1 and 15 with attack 2, so 100 becomes 90 or 85. With attack
        // 1 the far enemy keeps its 100 because the near one is met first.
        EXPECT_EQ(near->HP, k.near_hp);
        EXPECT_EQ(far->HP, k.far_hp);
        EXPECT_EQ(behind->HP, 100.0f);
        EXPECT_EQ(beyond->HP, 100.0f);
        EXPECT_EQ(near->transform().local_scale(), Vec3(2.0f)) << "a hit swells the enemy";
        // Everything is removed at once, or the second case would place its enemies on top of the
        // first case's wounded ones.
        for (Object* o :
             {&c->object(), &near->object(), &far->object(), &behind->object(), &beyond->object()})
            scene().destroy_immediate(*o);
    }
}

TEST_F(AttackTest, TheSweptBoxIsSizedByTheAttackersCapsule) {
    // An enemy floating above a plain attacker's box but within a character's.
    EnemyBehaviour* high = enemy("High", Vec3(0, 2.2f, -1.0f));
    // An enemy beside the line of attack: only attack 2's wider box reaches it.
    EnemyBehaviour* side = enemy("Side", Vec3(1.15f, 0, -1.2f));
    Object* post = scene().create_object("Post");
    Weapon* loose = weapon("Club", sword_info(), post);
    // The strike is called directly, with a bare object that has no capsule as the attacker, so
    // the box keeps its plain size and misses both enemies.
    loose->OnAttack1(post->transform());
    EXPECT_EQ(high->HP, 100.0f);
    EXPECT_EQ(side->HP, 100.0f);

    ProbeCharacter* c = swordsman();
    ASSERT_TRUE(c->Attack1());
    EXPECT_EQ(high->HP, 90.0f);
    EXPECT_EQ(side->HP, 100.0f);
    // A second attacker is used because the first is still in its cooldown. The enemy at the side
    // goes from 100 to 85, which shows that attack 1 had not touched it.
    ProbeCharacter* d = swordsman(sword_info(), Vec3(0, 0, 0.2f));
    ASSERT_TRUE(d->Attack2());
    EXPECT_EQ(side->HP, 85.0f);
}

TEST_F(AttackTest, APairStrikesTwiceAndCanHurtTheSameEnemyTwice) {
    ProbeCharacter* c = swordsman(sword_info(WeaponBehaviour::Double));
    // The fixture puts a sword in the left hand only, so this checks that the pair also filled the
    // right one.
    ASSERT_NE(as_weapon(c->HoldingItemR()), nullptr);
    EnemyBehaviour* target = enemy("Target", Vec3(0, 0, -1.2f));
    ASSERT_TRUE(c->Attack1());
    // Each of the two weapons takes 10, so 100 becomes 80; the limit of one hit per enemy holds
    // for a strike, not for the whole attack.
    EXPECT_EQ(target->HP, 80.0f);
}

TEST_F(AttackTest, BodiesInTheSweepArePushedAwayEvenWhenNoEnemyIsHurt) {
    ground();
    Object* crate = loose_box("Crate", Vec3(0, 0.5f, -1.5f));
    // This crate stands well to the side of the sweep as a control: it must stay at x 6 while the
    // other is pushed.
    Object* far_crate = loose_box("FarCrate", Vec3(6, 0.5f, 0));
    ProbeCharacter* c = swordsman();
    frames(3);
    ASSERT_TRUE(c->Attack1());
    // The push shows as movement only once physics has stepped, so the crate is read after two
    // frames. It must move towards -z, away from the attacker.
    frames(2);
    EXPECT_LT(crate->get_component<Rigidbody>()->velocity().z, -0.5f);
    EXPECT_LT(crate->transform().position().z, -1.5f);
    EXPECT_NEAR(far_crate->transform().position().x, 6.0f, 1e-3f);
}
