// The arena stage: starting a match, spawn pacing and the bar, alerts, kills with the stored best
// and the combo, character switching, fall rescue and game over.
#include "engine/audio/audio_source.h"
#include "engine/math/number_text.h"
#include "tests/game/arena_fixture.h"

using namespace characters_testing;

namespace {

// A stage whose spawn clock tests may hold.
class ProbeStage : public DemoStage {
public:
    static void describe(ClassInfo<ProbeStage>&) {}
    // Puts the last spawn far in the future. The time since then stays negative, never reaches the
    // gap, and CurrentEnemyNum keeps whatever value a test gives it.
    void hold_spawns() { LastSpawnTime = 1e9f; }
};

class StageTest : public ArenaTest {
protected:
    // Runs frames until the stage has spawned `n` more enemies.
    void until_spawned(int n) {
        // The target is fixed on entry, from the count at that moment. The guard ends the loop
        // after 100000 frames, so a stage that never spawns fails the caller's checks instead of
        // hanging the run.
        int target = DemoStage::CurrentEnemyNum + n;
        for (int guard = 0; DemoStage::CurrentEnemyNum < target && guard < 100000; ++guard)
            e.frame();
    }
    // Builds the text expected under the bar, with the count padded to two digits and the gap to
    // two decimals: bar(1, 1.98f) starts with "01/100" and shows "1.98 sec/enemy".
    std::string bar(int count, float gap) {
        return engine::format_two_digits(count) + "/100  Enemy Here  <color=#ddddddff><size=16>" +
               engine::format_two_decimals(gap) + " sec/enemy</size></color>";
    }
};

} // namespace

TEST_F(StageTest, BeforeTheFirstMatchThePanelShowsTheScenesMessageAndNothingSpawns) {
    build_stage();
    EXPECT_EQ(DemoStage::Main.get(), stage);
    EXPECT_TRUE(panel->active_self());
    // At 0.02 s a frame this is 4 s, about twice the first spawn gap, so a spawn clock that ran
    // before the match would be noticed.
    frames(200);
    EXPECT_FALSE(DemoStage::Playing);
    EXPECT_EQ(message->text, "Press Return");
    EXPECT_FALSE(stage->CurrentPlayer);
    EXPECT_EQ(enemies_alive(), 0u);
}

TEST_F(StageTest, ReturnStartsTheMatchWithAPlayerAndItsSignUnlessAPointerIsHeld) {
    build_stage();
    e.input().queue_pointer_button(0, true, Vec2(10, 10));
    press(Key::Return);
    EXPECT_FALSE(DemoStage::Playing) << "a held pointer keeps Return from starting";
    e.input().queue_pointer_button(0, false, Vec2(10, 10));
    // The release is queued input and needs a frame to take effect before Return is tried again.
    e.frame();
    // The best is stored before the match starts, since starting is what brings it to the panel,
    // as "05".
    e.store().set_int("TarkelVoxel.HighScore", 5);
    press(Key::Return);
    ASSERT_TRUE(DemoStage::Playing);
    EXPECT_FALSE(panel->active_self());
    ASSERT_TRUE(stage->CurrentPlayer);
    EXPECT_EQ(stage->CurrentPlayer->name, "Swordsman");
    EXPECT_EQ(stage->CurrentPlayer->transform().position(), Vec3(0.0f));
    ASSERT_TRUE(stage->PlayerSign);
    EXPECT_EQ(stage->PlayerSign->name, "1P_Sign");
    auto* sign = stage->PlayerSign->get_component<TextMesh>();
    EXPECT_EQ(sign->text, "[ Swordsman ]");
    EXPECT_TRUE(sign->bold);
    EXPECT_EQ(sign->font_size, 60);
    EXPECT_EQ(sign->character_size, 0.065f);
    EXPECT_EQ(sign->color, Color(0.8f, 0.8f, 0.8f, 1.0f));
    EXPECT_EQ(best->text, "05");
    EXPECT_EQ(kills->text, "0");
    e.frame();
    EXPECT_EQ(stage->PlayerSign->transform().position(),
              stage->CurrentPlayer->transform().position() + Vec3(0, 3, 0));
}

TEST_F(StageTest, TheFirstSpawnReadsOneEnemyAndTheGapShrinksByTheCount) {
    build_stage();
    press(Key::Return);
    // The first frame of the match already spawns: the last spawn was long ago.
    EXPECT_EQ(DemoStage::CurrentEnemyNum, 1);
    EXPECT_EQ(bar_text->text,
              "01/100  Enemy Here  <color=#ddddddff><size=16>1.98 sec/enemy</size></color>");
    // The fill's width is the count over 100, and the combo text is anchored at the same fraction
    // so that it travels with the end of the bar.
    EXPECT_NEAR(fill->transform().local_scale().x, 0.01f, 1e-6f);
    EXPECT_EQ(combo->anchor, Vec2(0.01f, 0.5f));
    EXPECT_EQ(combo->offset, Vec2(0.0f, -20.0f));
    e.frame();
    ASSERT_EQ(enemies_alive(), 1u);
    Object* enemy = scene().find_with_tag("Enemy")[0];
    EXPECT_NEAR(enemy->transform().position().y, 10.0f, 0.5f) << "drops in from height 10";
    Vec3 p = enemy->transform().position();
    EXPECT_LE(std::abs(p.x), 18.0f);
    EXPECT_LE(std::abs(p.z), 18.0f);
    auto* eb = enemy->get_component<EnemyBehaviour>();
    EXPECT_GE(eb->HP, 40.0f);
    EXPECT_LT(eb->HP, 100.0f);
    EXPECT_EQ(eb->HP, eb->MaxHP);

    // No spawn until the gap has passed, then one.
    float spawned_at = 0.0f;
    float gap = stage->current_spawn_gap();
    // These 98 frames and the one run above make 99, or 1.98 s, and the second enemy must still be
    // absent.
    for (int i = 0; i < 98; ++i)
        e.frame();
    EXPECT_EQ(DemoStage::CurrentEnemyNum, 1) << "1.98 s is 99 frames";
    spawned_at = e.time();
    (void)spawned_at;
    until_spawned(1);
    // The factor uses the count before the spawn: with one enemy it is 0.99 + 0.009 * 0.01 =
    // 0.99009, which takes 1.98 s to about 1.96 s. The bar already shows the new count of 2.
    EXPECT_NEAR(stage->current_spawn_gap(), gap * (0.99f + 0.009f * 0.01f), 1e-6f);
    EXPECT_EQ(bar_text->text, bar(2, stage->current_spawn_gap()));
}

TEST_F(StageTest, EachSpawnShrinksTheGapByTheFullnessNeverBelowThreeTenths) {
    build_stage();
    press(Key::Return);
    // The step is longer than the widest gap, 1.98 s, so a spawn is due in each frame that
    // follows.
    e.set_delta_time(2.5f); // one spawn a frame
    e.frame();
    auto clear = [&] {
        for (Object* o : scene().find_with_tag("Enemy"))
            scene().destroy_immediate(*o);
    };
    for (int32_t count : {0, 50, 99}) {
        clear();
        float prev = stage->current_spawn_gap();
        // The factor runs from 0.99 on an empty bar toward 0.999 on a full one: 50 enemies give
        // 0.9945 and 99 give 0.99891. A fuller arena therefore shortens the gap more slowly.
        float f = 0.99f + (0.999f - 0.99f) * (float(count) / 100.0f);
        // CurrentEnemyNum is a counter of its own, not the number of living enemies, so it can be
        // set directly after clear() has emptied the arena.
        DemoStage::CurrentEnemyNum = count;
        e.frame();
        EXPECT_EQ(DemoStage::CurrentEnemyNum, count + 1);
        EXPECT_FLOAT_EQ(stage->current_spawn_gap(), std::max(0.3f, prev * f)) << count;
    }
    // From about 1.93 s, shrinking by 0.99 a spawn takes some 185 spawns to reach 0.3 s, so 200
    // are enough to hit the floor. Setting the count back to 0 holds the factor at 0.99 and keeps
    // the match from ending at 100.
    for (int i = 0; i < 200; ++i) {
        clear();
        DemoStage::CurrentEnemyNum = 0;
        e.frame();
        ASSERT_GE(stage->current_spawn_gap(), 0.3f);
    }
    EXPECT_EQ(stage->current_spawn_gap(), 0.3f);
    EXPECT_EQ(bar_text->text, bar(1, 0.3f));
}

TEST_F(StageTest, AlertsPulseFromThe91stEnemyFasterAsTheCountNearsTheEnd) {
    // The class has to be registered before build_stage() can create a stage of it.
    e.classes().add<ProbeStage>("ProbeStage");
    ProbeStage* probe = build_stage<ProbeStage>();
    press(Key::Return);
    probe->hold_spawns();
    Object& frame = *stage->MainBar;
    struct Case {
        int32_t count;
        float period; // 0: no alert
    };
    // The two periods lie on one line: 2 s less 0.19 s for each enemy past 90, which gives 1.81 s
    // at 91 and 0.29 s at 99.
    for (Case c : {Case{90, 0.0f}, Case{91, 1.81f}, Case{99, 0.29f}}) {
        std::vector<float> intervals;
        // A negative time means no pulse seen yet in this case, so the first one starts the
        // measurement without adding an interval.
        float last_pulse = -1.0f;
        DemoStage::CurrentEnemyNum = c.count;
        for (int i = 0; i < 400; ++i) {
            e.frame();
            ASSERT_EQ(DemoStage::CurrentEnemyNum, c.count) << "spawns are held";
            // A pulse throws the bar to 1.4 times its size, after which it shrinks again, so this
            // holds in the frame of the pulse. The small margin absorbs rounding.
            if (frame.transform().local_scale().x >= 1.4f - 1e-6f) {
                if (last_pulse >= 0.0f)
                    intervals.push_back(e.time() - last_pulse);
                last_pulse = e.time();
                EXPECT_EQ(light->color, Color(0.6f, 0.3f, 0.3f, 1.0f));
            }
        }
        if (c.period == 0.0f) {
            EXPECT_TRUE(intervals.empty()) << "no alert at 90";
            continue;
        }
        ASSERT_FALSE(intervals.empty()) << c.count;
        // Pulses can only fall on frames, so an interval may be off by one frame of 0.02 s, plus a
        // little for rounding.
        for (float gap : intervals)
            EXPECT_NEAR(gap, c.period, 0.021f) << c.count;
    }
}

TEST_F(StageTest, TheHundredthEnemyEndsTheMatchOnTheNextUpdate) {
    build_stage();
    auto* music = stage->object().add_component<AudioSource>();
    music->set_loop(true);
    music->play();
    // the stage found no music at creation; a fresh stage would: check the pitch via a new one
    press(Key::Return);
    // These references turn empty when their objects are destroyed, which is how the end of the
    // player and the sign is observed further down.
    Ref<Object> player = stage->CurrentPlayer;
    Ref<Object> sign = stage->PlayerSign;
    // Longer frames bring the hundredth spawn sooner. The step stays below the first gaps, so
    // several frames may pass between two spawns.
    e.set_delta_time(0.5f);
    while (DemoStage::CurrentEnemyNum < 100)
        e.frame();
    EXPECT_TRUE(DemoStage::Playing) << "the frame of the 100th spawn still plays";
    EXPECT_FALSE(panel->active_self());
    e.frame();
    EXPECT_FALSE(DemoStage::Playing);
    EXPECT_TRUE(panel->active_self());
    EXPECT_EQ(message->text,
              "<size=70>Game Over</size>\r\n\r\n\r\nYou Killed <color=#cc3333ff><size=50>0</size>"
              "</color> Enemys\r\n\r\nHigh Score: <color=#cc3333ff><size=50>0</size></color>\r\n"
              "\r\nPress <size=50><color=#cc3333ff>[ESC]</color></size> to Continue");
    EXPECT_EQ(panel->get_component<Image>()->color, Color(0.3f, 0.05f, 0.05f, 0.6f));
    // The match ended in the frame before; this further frame lets the player, the sign and the
    // enemies actually go.
    e.frame();
    EXPECT_FALSE(player);
    EXPECT_FALSE(sign);
    EXPECT_EQ(enemies_alive(), 0u) << "every enemy removed itself";
    EXPECT_EQ(DemoStage::CurrentEnemyNum, 100) << "the count stays";

    press(Key::Return);
    EXPECT_FALSE(DemoStage::Playing) << "Return only starts the first match";
    press(Key::Escape);
    EXPECT_TRUE(DemoStage::Playing);
    EXPECT_TRUE(stage->CurrentPlayer);
    EXPECT_LE(DemoStage::CurrentEnemyNum, 1) << "the count starts again";
    until_spawned(1);
    // The gap is back to 1.98 s, the starting 2 s times 0.99, so a new match does not inherit the
    // shrunken gap of the last one.
    EXPECT_EQ(bar_text->text, bar(1, 1.98f));
}

TEST_F(StageTest, KillsRaiseTheStoredBestOnlyPastIt) {
    build_stage();
    e.store().set_int("TarkelVoxel.HighScore", 5);
    press(Key::Return);
    // The stored best of 5 stands through the first five kills; the sixth is the first to pass it,
    // and from then on the text and the stored number rise together. No frame runs in between, so
    // the pops pile up without shrinking.
    for (int k = 1; k <= 7; ++k) {
        DemoStage::AddKillNum();
        EXPECT_EQ(kills->text, engine::format_two_digits(k));
        EXPECT_EQ(best->text, engine::format_two_digits(std::max(k, 5)));
        EXPECT_EQ(e.store().get_int("TarkelVoxel.HighScore"), std::max(k, 5));
    }
    EXPECT_EQ(kills->text, "07");
    EXPECT_EQ(best->text, "07");
    // A pop is four times the size, capped at six.
    EXPECT_EQ(kills->transform().local_scale(), Vec3(6.0f));
}

TEST_F(StageTest, TheComboCountsKillsWithin103UpdatesAndStartsAgainAfter) {
    build_stage();
    press(Key::Return);
    DemoStage::AddKillNum();
    EXPECT_EQ(combo->text, "<size=32><b>-</b></size> 1");
    EXPECT_EQ(combo->transform().local_scale(), Vec3(3.0f));
    frames(50);
    EXPECT_TRUE(combo->enabled);
    DemoStage::AddKillNum();
    EXPECT_EQ(combo->text, "<size=32><b>-</b></size> 2");
    // The second kill opened a new window, so the 103 updates count from it and not from the first
    // kill, which is 153 updates back by the end.
    frames(103);
    EXPECT_TRUE(combo->enabled) << "103 updates after the kill";
    EXPECT_EQ(stage->combo_count(), 2);
    e.frame();
    EXPECT_FALSE(combo->enabled) << "the 104th closes the window";
    EXPECT_EQ(stage->combo_count(), 0);
    DemoStage::AddKillNum();
    EXPECT_EQ(combo->text, "<size=32><b>-</b></size> 1");
}

TEST_F(StageTest, TabCyclesTheCharactersInPlace) {
    build_stage();
    press(Key::Return);
    Object* first = stage->CurrentPlayer.get();
    // A place and turn away from the defaults show that the next character takes them over; one
    // created at the origin would fail the checks below.
    first->transform().set_position(Vec3(3, 0, 4));
    first->transform().set_rotation(euler(0, 70, 0));
    std::vector<std::string> names;
    std::vector<int32_t> ids;
    for (int i = 0; i < 3; ++i) {
        Vec3 where = stage->CurrentPlayer->transform().position();
        press(Key::Tab);
        // CurrentPlayer is read afresh after each switch because it now refers to the next
        // character.
        Object* p = stage->CurrentPlayer.get();
        names.push_back(p->name);
        ids.push_back(stage->current_player_id());
        // The tolerance leaves room for the movement of the frame in which the switch happens.
        EXPECT_NEAR(glm::distance(p->transform().position(), where), 0.0f, 0.2f);
        EXPECT_NEAR(p->transform().euler_angles().y, 70.0f, 0.5f);
        EXPECT_EQ(stage->PlayerSign->get_component<TextMesh>()->text, "[ " + p->name + " ]");
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Axeman", "Hammerman", "Swordsman"}));
    // The index wraps: from 0 it goes through 1 and 2 and returns to 0, the character the match
    // began with.
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 2, 0}));
    // It grows back from a tenth of its size.
    EXPECT_LT(stage->CurrentPlayer->transform().local_scale().x, 0.2f);
    frames(60);
    EXPECT_NEAR(stage->CurrentPlayer->transform().local_scale().x, 1.0f, 0.01f);
}

TEST_F(StageTest, APlayerFallingTwoBelowTheGroundIsPutBackAtTheCentre) {
    build_stage();
    press(Key::Return);
    Object* p = stage->CurrentPlayer.get();
    p->transform().set_position(Vec3(5, -1.9f, 5));
    e.frame();
    EXPECT_NE(p->transform().position(), Vec3(0.0f)) << "1.9 below is not yet a fall";
    // The position is set again in full, so the second check does not depend on where the first
    // frame left the player.
    p->transform().set_position(Vec3(5, -2.6f, 5));
    e.frame();
    // Its own update, after the stage's, lets it settle a skin above the ground.
    EXPECT_NEAR(glm::length(p->transform().position()), 0.0f, 0.05f);
}

// The scheme is matched without regard to case, and an accepted address is passed on as written,
// capitals included. Other schemes are dropped, and so is an address with a line break in it, even
// when it begins with https.
TEST_F(StageTest, OpenURLHandsOnlyWebAddressesToTheBrowser) {
    build_stage();
    stage->OpenURL("https://example.org/arena");
    stage->OpenURL("HTTP://example.org/");
    stage->OpenURL("file:///etc/passwd");
    stage->OpenURL("javascript:alert(1)");
    stage->OpenURL("https://example.org/\nsecond");
    EXPECT_EQ(e.opened_urls(),
              (std::vector<std::string>{"https://example.org/arena", "HTTP://example.org/"}));
}
