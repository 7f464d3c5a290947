// The arena's on-screen buttons in the real scene: BAŞLA starts a match when none runs (before
// the first and after a loss, as Return and Escape), KAHRAMAN switches the hero during one (as
// Tab), and the hero's buttons, shown while a hero is in play, reach whichever hero that is,
// held movement carried over.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/input/input.h"
#include "engine/runtime/engine.h"
#include "engine/ui/button.h"
#include "game/arena/arena_pad.h"
#include "game/arena/demo_stage.h"
#include "game/characters/player_behaviour.h"
#include "game/game_classes.h"

using namespace engine;
using TarkelVoxel::ArenaPad;
using TarkelVoxel::DemoStage;
using TarkelVoxel::PlayerBehaviour;

namespace {

constexpr int kArena = 7;

class ArenaButtons : public ::testing::Test {
protected:
    ArenaButtons() : engine_(options()) {
        reset_stage();
        game::register_game_classes(engine_.classes());
        engine_.load_scene(kArena);
        engine_.frame(); // the scene opens
        engine_.frame(); // and starts
        stage_ = engine_.scene().find_component<DemoStage>();
        if (stage_ == nullptr)
            throw std::runtime_error("the arena has no stage");
    }
    ~ArenaButtons() override { reset_stage(); }

    static void reset_stage() {
        DemoStage::Playing = false;
        DemoStage::CurrentEnemyNum = 0;
    }
    static EngineOptions options() {
        EngineOptions o;
        o.config["server_url"] = "http://127.0.0.1:9/"; // the arena sends nothing
        return o;
    }

    Button& button(const std::string& path) {
        Object* o = engine_.scene().find_path(path);
        Button* b = o != nullptr ? o->get_component<Button>() : nullptr;
        if (b == nullptr)
            throw std::runtime_error("no button " + path);
        return *b;
    }
    void click(const std::string& path) {
        engine_.queue_click(button(path));
        engine_.frame();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine_.frame();
    }
    std::string hero_name() {
        Object* p = stage_->CurrentPlayer.get();
        return p != nullptr ? p->name : "";
    }
    PlayerBehaviour* hero() {
        Object* p = stage_->CurrentPlayer.get();
        return p != nullptr ? p->get_component<PlayerBehaviour>() : nullptr;
    }
    Object& start_button() { return button("GameOverUI/StartButton").object(); }

    Engine engine_;
    DemoStage* stage_ = nullptr;
};

} // namespace

TEST_F(ArenaButtons, TheStartButtonShowsWhenNoMatchRunsAndStartsOneAsTheKeysDo) {
    ASSERT_TRUE(start_button().active_in_hierarchy()) << "shown before the first match";
    click("GameOverUI/StartButton");
    EXPECT_TRUE(DemoStage::Playing);
    EXPECT_EQ(hero_name(), "Swordsman");
    EXPECT_EQ(DemoStage::CurrentEnemyNum, 1) << "the first enemy comes in the starting frame";
    EXPECT_FALSE(start_button().active_in_hierarchy()) << "hidden with the panel in a match";

    // Asked during a match (a script may click a hidden button), it neither restarts the match
    // nor waits for the next one.
    Object* first_hero = stage_->CurrentPlayer.get();
    frames(150);
    const int32_t enemies = DemoStage::CurrentEnemyNum;
    ASSERT_GT(enemies, 1);
    stage_->StartButton();
    engine_.frame();
    EXPECT_EQ(stage_->CurrentPlayer.get(), first_hero);
    EXPECT_GE(DemoStage::CurrentEnemyNum, enemies);

    // The match is lost at the enemy limit; the button is back and starts the next one.
    stage_->DeadEnd = DemoStage::CurrentEnemyNum;
    frames(2);
    ASSERT_FALSE(DemoStage::Playing);
    EXPECT_TRUE(start_button().active_in_hierarchy());
    EXPECT_EQ(hero_name(), "");
    frames(3);
    ASSERT_FALSE(DemoStage::Playing) << "the lapsed press did not start it";
    stage_->DeadEnd = 100;
    click("GameOverUI/StartButton");
    EXPECT_TRUE(DemoStage::Playing);
    EXPECT_EQ(hero_name(), "Swordsman");
    EXPECT_EQ(DemoStage::CurrentEnemyNum, 0) << "a new match, as Escape starts it";
    EXPECT_FALSE(start_button().active_in_hierarchy());
}

TEST_F(ArenaButtons, TheHeroButtonSwitchesOnlyDuringAMatchAsTab) {
    EXPECT_FALSE(button("Controls/Hero").object().active_in_hierarchy()) << "hidden before";
    stage_->NextPlayerButton(); // as a script may ask
    engine_.frame();
    EXPECT_FALSE(DemoStage::Playing);
    EXPECT_EQ(stage_->current_player_id(), 0) << "no switch before a match";
    click("GameOverUI/StartButton");
    EXPECT_EQ(hero_name(), "Swordsman") << "the press before the match lapsed";
    std::string names;
    for (int i = 0; i < 3; ++i) {
        click("Controls/Hero");
        names += hero_name() + " ";
    }
    EXPECT_EQ(names, "Axeman Hammerman Swordsman ");
    // The key goes on from where the button left the cycle.
    engine_.input().queue_key(Key::Tab, true);
    engine_.frame();
    engine_.input().queue_key(Key::Tab, false);
    EXPECT_EQ(hero_name(), "Axeman");
}

TEST_F(ArenaButtons, TheHerosButtonsReachTheHeroInPlayAfterASwitch) {
    ArenaPad* pad = engine_.scene().find_component<ArenaPad>();
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->hero(), nullptr) << "no hero before a match";
    // With no hero the pad reaches nothing, and nothing breaks.
    pad->ziplabas();
    pad->ileribas();
    engine_.frame();

    click("GameOverUI/StartButton");
    EXPECT_TRUE(button("Controls/Forward").object().active_in_hierarchy()) << "shown in a match";
    frames(60); // the hero lands and stands
    ASSERT_EQ(pad->hero(), hero());

    // Forward held through a switch keeps the new hero walking, as a held key would.
    engine_.queue_press(button("Controls/Forward"));
    frames(5);
    EXPECT_GT(hero()->aim_move().y, 0.5f);
    click("Controls/Hero");
    ASSERT_EQ(hero_name(), "Axeman");
    frames(3);
    EXPECT_GT(hero()->aim_move().y, 0.5f) << "the held button reached the new hero";
    engine_.queue_release(button("Controls/Forward"));
    frames(3);
    EXPECT_EQ(hero()->aim_move().y, 0.0f);

    // The single presses reach the new hero too: a jump lifts it, a throw sends its hammer.
    frames(60);
    const float ground_y = hero()->object().transform().position().y;
    engine_.queue_press(button("Controls/Jump"));
    frames(10);
    engine_.queue_release(button("Controls/Jump"));
    EXPECT_GT(hero()->object().transform().position().y, ground_y + 0.2f);
    frames(60);
    EXPECT_EQ(hero()->last_hammer(), nullptr);
    engine_.queue_press(button("Controls/Throw"));
    frames(2);
    engine_.queue_release(button("Controls/Throw"));
    engine_.frame();
    EXPECT_NE(hero()->last_hammer(), nullptr) << "the Axeman threw";

    // Left held through the next switch goes to the Hammerman; a release after it frees it.
    engine_.queue_press(button("Controls/Left"));
    engine_.frame();
    click("Controls/Hero");
    ASSERT_EQ(hero_name(), "Hammerman");
    frames(2);
    EXPECT_LT(hero()->aim_move().x, -0.5f);
    engine_.queue_release(button("Controls/Left"));
    frames(2);
    EXPECT_EQ(hero()->aim_move().x, 0.0f);

    // Back held when the match is lost: the buttons go with the hero, the release never comes,
    // and the next match's hero stands still.
    engine_.queue_press(button("Controls/Back"));
    frames(2);
    EXPECT_LT(hero()->aim_move().y, -0.5f);
    stage_->DeadEnd = DemoStage::CurrentEnemyNum;
    frames(2);
    ASSERT_FALSE(DemoStage::Playing);
    EXPECT_FALSE(button("Controls/Back").object().active_in_hierarchy()) << "hidden after a loss";
    engine_.queue_release(button("Controls/Back")); // lost on a hidden button
    stage_->DeadEnd = 100;
    click("GameOverUI/StartButton");
    frames(3);
    ASSERT_NE(hero(), nullptr);
    EXPECT_EQ(hero()->aim_move().y, 0.0f) << "nothing stayed held";
}

TEST_F(ArenaButtons, EveryHeroButtonIsBoundToThePadAndTheStagesButtonsToTheStage) {
    struct Binding {
        const char* button;
        const char* down;
        const char* up;
    };
    for (const Binding& b : {Binding{"Controls/Forward", "ArenaPad.ileribas", "ArenaPad.ilericek"},
                             Binding{"Controls/Back", "ArenaPad.geribas", "ArenaPad.gericek"},
                             Binding{"Controls/Left", "ArenaPad.solbas", "ArenaPad.solcek"},
                             Binding{"Controls/Right", "ArenaPad.sagbas", "ArenaPad.sagcek"},
                             Binding{"Controls/Jump", "ArenaPad.ziplabas", "ArenaPad.ziplacek"},
                             Binding{"Controls/Throw", "ArenaPad.atisbas", "ArenaPad.atiscek"},
                             Binding{"Controls/Dash", "ArenaPad.atilbas", "ArenaPad.atilcek"},
                             Binding{"Controls/Attack2", "ArenaPad.vurbas", "ArenaPad.vurcek"}}) {
        const Button& bt = button(b.button);
        EXPECT_EQ(bt.on_down, b.down) << b.button;
        EXPECT_EQ(bt.on_up, b.up) << b.button;
    }
    EXPECT_EQ(button("Controls/Hero").on_click, "DemoStage.NextPlayerButton");
    EXPECT_EQ(button("GameOverUI/StartButton").on_click, "DemoStage.StartButton");
}
