// Player control: the binding, which of two opposite directions wins, facing, the jump, attack
// and dash inputs, and the hammer throw rules, run frame by frame with real physics.
#include "engine/assets/template_store.h"
#include "tests/game/characters_fixture.h"

using namespace characters_testing;

// Feeds a PlayerBehaviour key events or on-screen button calls, runs frames and checks the
// movement, facing, animator flags, hammers and log messages that follow. Input shows its effect
// in the next e.frame(), and a key or button stays down until it is released, which is how one
// press is told from a held one. Button methods come in pairs, such as ileribas to press and
// ilericek to release. Keys and scene objects outlive a loop pass, so tests that loop over cases
// release the keys and destroy the player before the next one.
TEST(PlayerInputKeyTest, ResetWritesTheDefaultBinding) {
    PlayerInputKey k;
    k.Reset();
    const std::pair<int32_t, int32_t> expected[] = {
        {k.Forward, 119}, {k.Back, 115},    {k.Left, 97},     {k.Right, 100}, {k.Jump, 32},
        {k.RunWalk, 114}, {k.Attack1, 111}, {k.Attack2, 112}, {k.Dash, 108},  {k.Event, 101}};
    for (auto [actual, code] : expected)
        EXPECT_EQ(actual, code);
}

// Letters are matched in lower case only: 'w' is a key but 'W' is not, and neither are zero,
// negative or too large codes, which give nullopt instead of a wrong key.
TEST(PlayerInputKeyTest, KeyCodesAreTheKeysCharacters) {
    const std::pair<int32_t, std::optional<Key>> cases[] = {
        {'a', Key::A},      {'w', Key::W},       {'z', Key::Z},     {'0', Key::Num0},
        {'9', Key::Num9},   {32, Key::Space},    {13, Key::Return}, {27, Key::Escape},
        {9, Key::Tab},      {'W', std::nullopt}, {0, std::nullopt}, {-5, std::nullopt},
        {500, std::nullopt}};
    for (auto [code, key] : cases)
        EXPECT_EQ(key_from_code(code), key) << code;
}

class PlayerTest : public CharacterTest {
protected:
    PlayerTest() { ground(); }

    // The launch point sits 1.2 up and 1 ahead of the player, whose facing is local -z. Its half
    // turn points its own +z the same way. Hammer template, launch point and sound are plain
    // fields filled in after creation, so a test can set one to null before the first frame.
    PlayerBehaviour* player(const WeaponInfo& weapon_info = sword_info()) {
        auto* p = character<PlayerBehaviour>(
            hero_setting(), Vec3(0), [&](Object& l, Object&) { weapon("Sword", weapon_info, &l); });
        p->cekic = &e.templates().get("hammer");
        Object* launch = scene().create_object("Launch", &p->transform());
        launch->transform().set_local_position(Vec3(0, 1.2f, -1.0f));
        launch->transform().set_local_rotation(euler(0, 180, 0));
        p->gaga = launch;
        Object* sound = scene().create_object("ThrowSound", &p->transform());
        sound->add_component<AudioSource>()->set_clip("hammer_throw");
        p->cekicAtisSes = sound->get_component<AudioSource>();
        return p;
    }
    int throw_sounds(const PlayerBehaviour& p) { return p.cekicAtisSes->plays(); }
    // Only queues the events, presses before releases; nothing reaches the player until the next
    // frame. Passing both lists puts a press and a release into the same frame.
    void keys(std::initializer_list<Key> down, std::initializer_list<Key> up = {}) {
        for (Key k : down)
            e.input().queue_key(k, true);
        for (Key k : up)
            e.input().queue_key(k, false);
    }
    // Counts the hammers present in the scene, so the number adds up over the throws of a test.
    int hammers() { return int(scene().find_with_tag("cekic").size()); }
};

TEST_F(PlayerTest, ANewPlayerHasTheDefaultBindingAndResetRestoresIt) {
    PlayerBehaviour* p = player();
    EXPECT_EQ(p->inputKey.Forward, 'w');
    p->inputKey.Forward = 'i';
    p->Reset();
    EXPECT_EQ(p->inputKey.Forward, 'w');
    EXPECT_EQ(p->aim_move(), Vec2(0));
    EXPECT_EQ(p->aim_rotation(), quat_identity());
}

TEST_F(PlayerTest, TheLaterPressedOfTwoOppositeDirectionsWins) {
    struct Step {
        std::vector<Key> down, up;
        float axis; // the tested axis after the frame
    };
    struct Case {
        const char* what;
        bool horizontal;
        std::vector<Step> steps;
    };
    const Key W = Key::W, S = Key::S, A = Key::A, D = Key::D;
    // Each step lists the keys pressed, the keys released and the axis expected after that frame.
    // Pressed together, forward or left wins for one frame, then the two cancel to 0 until one is
    // released. Releasing forward hands over to a held back key at once, -1 in the same frame,
    // whereas releasing back gives one frame of 0 before forward returns.
    const Case cases[] = {
        {"forward, then back too, then back released",
         false,
         {{{W}, {}, 1}, {{S}, {}, -1}, {{}, {}, -1}, {{}, {S}, 0}, {{}, {}, 1}}},
        {"back, then forward too, then forward released",
         false,
         {{{S}, {}, -1}, {{W}, {}, 1}, {{}, {W}, -1}}},
        {"both in one frame", false, {{{W, S}, {}, 1}, {{}, {}, 0}, {{}, {}, 0}, {{}, {W}, -1}}},
        {"left and right in one frame", true, {{{A, D}, {}, -1}, {{}, {}, 0}, {{}, {A}, 1}}},
        {"right, then left too", true, {{{D}, {}, 1}, {{A}, {}, -1}, {{}, {A}, 1}}},
    };
    for (const Case& c : cases) {
        PlayerBehaviour* p = player();
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            for (Key k : s.down)
                e.input().queue_key(k, true);
            for (Key k : s.up)
                e.input().queue_key(k, false);
            e.frame();
            Vec2 m = p->aim_move();
            EXPECT_EQ(c.horizontal ? m.x : m.y, s.axis) << c.what << ", frame " << i;
            EXPECT_EQ(c.horizontal ? m.y : m.x, 0.0f) << c.what << ", frame " << i;
        }
        // The input state is shared by the cases, so a key left down would count as held for the
        // next player. The extra frame lets the releases arrive.
        keys({}, {W, S, A, D});
        e.frame();
        scene().destroy_immediate(p->object());
    }
}

TEST_F(PlayerTest, OnScreenButtonsDriveTheSameMovement) {
    main_camera(Vec3(0, 8, -14), Vec3(30, 0, 0));
    PlayerBehaviour* p = player();
    p->ileribas();
    frames(10);
    EXPECT_EQ(p->aim_move(), Vec2(0, 1));
    EXPECT_NEAR(p->aim_velocity().z, 5.0f, 1e-4f) << "always at the run speed";
    EXPECT_NEAR(p->aim_velocity().x, 0.0f, 1e-4f);
    // Forward is still held here, so the result of -1 comes from the later press winning, as it
    // does with keys.
    p->geribas();
    frames(1);
    EXPECT_EQ(p->aim_move(), Vec2(0, -1));
    p->gericek();
    p->ilericek();
    p->solbas();
    frames(1);
    EXPECT_EQ(p->aim_move(), Vec2(-1, 0));
    p->sagbas();
    frames(1);
    EXPECT_EQ(p->aim_move(), Vec2(1, 0));
    p->solcek();
    p->sagcek();
    frames(1);
    EXPECT_EQ(p->aim_move(), Vec2(0, 0));
    EXPECT_EQ(p->aim_velocity().x, 0.0f);
}

TEST_F(PlayerTest, FacingTurnsTowardTheInputAndStaysWhenReleased) {
    struct Case {
        std::vector<Key> held;
        float yaw;
    };
    // The facing is local -z, so walking toward +z with W needs a yaw of 180, and D, toward +x,
    // needs 270. Diagonals lie halfway: W and D give 225.
    const Case cases[] = {{{Key::W}, 180},         {{Key::S}, 0},           {{Key::D}, 270},
                          {{Key::A}, 90},          {{Key::W, Key::D}, 225}, {{Key::W, Key::A}, 135},
                          {{Key::S, Key::D}, 315}, {{Key::S, Key::A}, 45}};
    for (const Case& c : cases) {
        PlayerBehaviour* p = player();
        for (Key k : c.held)
            e.input().queue_key(k, true);
        e.frame();
        Quat first = blend(quat_identity(), euler(0, c.yaw, 0), 0.2f);
        EXPECT_NEAR(glm::dot(p->aim_rotation(), first), 1.0f, 1e-5f) << "20 percent a frame";
        // Each frame closes 20 percent of the remaining turn, so after 80 more frames about
        // 0.8^80, or 2e-8, of it is left, far below the tolerance.
        frames(80);
        float yaw = to_euler(p->transform().rotation()).y;
        // Brings a negative yaw into the range of the table: -90 becomes 270.
        EXPECT_NEAR(std::fmod(yaw + 360.0f, 360.0f), c.yaw, 0.05f) << c.yaw;
        for (Key k : c.held)
            e.input().queue_key(k, false);
        frames(10);
        EXPECT_NEAR(to_euler(p->transform().rotation()).y, yaw, 1e-3f) << "keeps the facing";
        scene().destroy_immediate(p->object());
    }
}

TEST_F(PlayerTest, ANewlyHeldDirectionBreaksOffTheAttackOnce) {
    PlayerBehaviour* p = player();
    frames(2);
    keys({Key::O});
    e.frame();
    ASSERT_TRUE(anim(*p).get_bool("Attack1"));
    keys({Key::W}, {Key::O});
    e.frame();
    EXPECT_FALSE(anim(*p).get_bool("Attack1"));
    // W stays down during the wait, so by the second attack it is a held direction and not a new
    // one, and the attack must survive it.
    frames(30);
    keys({Key::O});
    e.frame();
    keys({}, {Key::O});
    e.frame();
    EXPECT_TRUE(anim(*p).get_bool("Attack1")) << "a direction still held breaks nothing";
}

TEST_F(PlayerTest, TheJumpKeyJumpsOncePerPressTheButtonEveryFrame) {
    PlayerBehaviour* p = player();
    frames(5);
    keys({Key::Space});
    e.frame();
    // The jump sets the speed to 10 and gravity acts in the same frame, leaving 10 - 1.962 =
    // 8.038.
    EXPECT_NEAR(p->aim_velocity().y, 10.0f - 1.962f, 1e-4f);
    e.frame();
    EXPECT_NEAR(p->aim_velocity().y, 10.0f - 2 * 1.962f, 1e-4f) << "held key: no new jump";
    keys({}, {Key::Space});
    frames(30);
    // Landing resets the jump count, so the button part below starts with both jumps available.
    ASSERT_TRUE(p->IsGrounded());

    p->ziplabas();
    e.frame();
    EXPECT_NEAR(p->aim_velocity().y, 10.0f - 1.962f, 1e-4f);
    // The second jump puts the speed back to 10 before gravity, hence the same 8.038 again. In the
    // third frame both jumps are used up and gravity alone acts, giving 6.076.
    e.frame();
    EXPECT_NEAR(p->aim_velocity().y, 10.0f - 1.962f, 1e-4f) << "the held button jumps again";
    e.frame();
    EXPECT_NEAR(p->aim_velocity().y, 10.0f - 2 * 1.962f, 1e-4f) << "a third jump is refused";
    p->ziplacek();
}

TEST_F(PlayerTest, EachThrowButtonPressThrowsOneHammerThatFliesForwardAndFalls) {
    PlayerBehaviour* p = player();
    frames(2);
    p->atisbas();
    e.frame();
    ASSERT_EQ(hammers(), 1);
    Object* hammer = p->last_hammer();
    ASSERT_NE(hammer, nullptr);
    EXPECT_EQ(hammer->tag, "cekic");
    Vec3 start = hammer->transform().position();
    EXPECT_NEAR(start.z, -1.0f, 1e-4f) << "at the launch point";
    EXPECT_NEAR(start.y, 1.2f, 0.05f);
    frames(10);
    EXPECT_EQ(hammers(), 1) << "holding the button throws no more";
    Vec3 later = hammer->transform().position();
    // More than 1.5 units in 10 frames of 0.02 s means a flight speed above 7.5.
    EXPECT_LT(later.z, start.z - 1.5f) << "forward is the character's facing, -z";
    EXPECT_LT(later.y, start.y) << "and it falls";
    p->atiscek();
    for (int i = 0; i < 2; ++i) {
        p->atisbas();
        e.frame();
        p->atiscek();
        frames(30);
    }
    EXPECT_EQ(hammers(), 3);
}

// Three separate presses of the attack key give one hammer, because the key stops throwing after
// the first. The throw button has no such limit and adds the second.
TEST_F(PlayerTest, TheAttackKeyThrowsOnlyUntilTheFirstThrow) {
    PlayerBehaviour* p = player();
    for (int i = 0; i < 3; ++i) {
        keys({Key::O});
        e.frame();
        keys({}, {Key::O});
        frames(30);
    }
    EXPECT_EQ(hammers(), 1);
    EXPECT_EQ(throw_sounds(*p), 1);
    p->atisbas();
    e.frame();
    p->atiscek();
    EXPECT_EQ(hammers(), 2);
    EXPECT_EQ(throw_sounds(*p), 2);
}

TEST_F(PlayerTest, EachThrowPlaysTheThrowSoundOnceAndItEndsOnItsOwn) {
    PlayerBehaviour* p = player();
    AudioSource& sound = *p->cekicAtisSes;
    frames(2);
    EXPECT_EQ(throw_sounds(*p), 0);
    EXPECT_FALSE(sound.is_playing());
    p->atisbas();
    e.frame();
    EXPECT_EQ(throw_sounds(*p), 1);
    EXPECT_TRUE(sound.is_playing());
    frames(10);
    EXPECT_EQ(throw_sounds(*p), 1) << "holding the button attacks but neither throws nor plays";
    p->atiscek();
    frames(30);
    EXPECT_FALSE(sound.is_playing()) << "the whoosh lasts under half a second";
    p->atisbas();
    e.frame();
    p->atiscek();
    EXPECT_EQ(throw_sounds(*p), 2);
    EXPECT_EQ(hammers(), 2);
}

TEST_F(PlayerTest, AThrowWithoutASoundStillFliesAndIsReportedOnce) {
    std::vector<std::string> warnings;
    // The sink is set before the player is created and keeps whatever is not Info, so the single
    // expected message also rules out warnings during setup and errors during the two throws.
    e.log().set_sink([&](LogLevel level, std::string_view m) {
        if (level != LogLevel::Info)
            warnings.emplace_back(m);
    });
    PlayerBehaviour* p = player();
    p->cekicAtisSes = nullptr;
    for (int i = 0; i < 2; ++i) {
        p->atisbas();
        e.frame();
        p->atiscek();
    }
    EXPECT_EQ(hammers(), 2);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("no throw sound"), std::string::npos) << warnings[0];
}

TEST_F(PlayerTest, HoldingAttack2AttacksEveryFrameHoldingAttack1Once) {
    // A weapon this fast is ready again every frame.
    WeaponInfo fast =
        WeaponInfo::Make(WeaponType::Sword, WeaponBehaviour::Single, 10, 10, 100, 100, 1.5f);
    for (Key held : {Key::P, Key::O}) {
        PlayerBehaviour* p = player(fast);
        auto* target = character<EnemyBehaviour>(hero_setting(), Vec3(0, 0, -1.2f));
        target->HP = 1000.0f;
        // A target that stays put: it neither wanders nor leaves for want of a match.
        target->enabled = false;
        frames(2);
        keys({held});
        frames(5);
        keys({}, {held});
        e.frame();
        // Attack2 hits in each of the five held frames for 15, leaving 925, and not in the release
        // frame. Attack1 hits once for 10, leaving 990, however long the key is held.
        EXPECT_EQ(target->HP, held == Key::P ? 1000.0f - 5 * 15.0f : 990.0f);
        scene().destroy_immediate(p->object());
        scene().destroy_immediate(target->object());
    }
}

TEST_F(PlayerTest, TheDashKeyDashesOncePerPress) {
    PlayerBehaviour* p = player();
    frames(2);
    keys({Key::L});
    e.frame();
    EXPECT_TRUE(anim(*p).get_bool("Dash"));
    frames(40);
    EXPECT_FALSE(anim(*p).get_bool("Dash")) << "a held key does not dash again";
    // At speed 20 a frame of 0.02 s covers 0.4 units, so the tolerance allows the dash to end
    // about one frame early or late. A second dash would land far outside it.
    EXPECT_NEAR(p->transform().position().z, -4.0f, 0.45f);
}

TEST_F(PlayerTest, TheRunWalkAndEventKeysDoNothing) {
    PlayerBehaviour* p = player();
    // The player settles on the ground first, because its position is compared for exact equality
    // afterwards.
    frames(3);
    Vec3 before = p->transform().position();
    keys({Key::R, Key::E});
    frames(10);
    EXPECT_EQ(p->aim_move(), Vec2(0));
    EXPECT_EQ(p->transform().position(), before);
    EXPECT_FALSE(anim(*p).get_bool("Attack1"));
    EXPECT_EQ(hammers(), 0);
}

TEST_F(PlayerTest, ABindingToNoKeyIsReportedAndTheOtherKeysStillWork) {
    std::vector<std::string> errors;
    e.log().set_sink([&](LogLevel level, std::string_view m) {
        if (level == LogLevel::Error)
            errors.emplace_back(m);
    });
    PlayerInputKey broken;
    broken.Reset();
    broken.Forward = 500;
    // The broken binding is filled in before the batch ends, and the error is expected right after
    // end_batch, before a frame has run. It has to name both the field and the bad code.
    scene().begin_batch();
    Object* o = scene().create_object("Other");
    auto* q = o->add_component<PlayerBehaviour>();
    q->inputKey = broken;
    q->behaviourSetting = hero_setting();
    scene().end_batch();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("inputKey.Forward = 500"), std::string::npos) << errors[0];
    keys({Key::D});
    frames(3);
    EXPECT_EQ(q->aim_move(), Vec2(1, 0));
}

TEST_F(PlayerTest, AThrowWithoutAHammerTemplateIsAClearErrorAndTheNextFrameRuns) {
    std::vector<std::string> errors;
    e.log().set_sink([&](LogLevel level, std::string_view m) {
        if (level == LogLevel::Error)
            errors.emplace_back(m);
    });
    PlayerBehaviour* p = player();
    p->cekic = nullptr;
    p->atisbas();
    e.frame();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("hammer template"), std::string::npos) << errors[0];
    p->atiscek();
    // Walking toward +z in the following frames shows that the failed throw did not stop the
    // player's updates.
    p->ileribas();
    frames(2);
    EXPECT_GT(p->transform().position().z, 0.0f);
    EXPECT_EQ(errors.size(), 1u) << "one press, one failed throw";
}
