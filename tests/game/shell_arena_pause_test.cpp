// Escape during an arena match pauses it (continue or menu); after a loss it still starts the
// next match, as before.
#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/runtime/engine.h"
#include "engine/ui/button.h"
#include "game/arena/demo_stage.h"
#include "game/game_classes.h"
#include "game/shell/arena_pause.h"
#include "game/shell/back_navigation.h"

using namespace engine;

namespace {

class ArenaPauseTest : public ::testing::Test {
protected:
    ArenaPauseTest() : e(options()) {
        game::register_game_classes(e.classes());
        game::install_back_navigation(e);
        e.open_scene(7);
        e.frame();
    }
    static EngineOptions options() {
        EngineOptions o;
        o.config["server_url"] = "http://127.0.0.1:9/";
        return o;
    }
    void key(Key k) {
        e.input().queue_key(k, true);
        e.frame();
        e.input().queue_key(k, false);
        e.frame();
    }
    void click(const std::string& path) {
        e.queue_click(*panel_object(path).get_component<Button>());
        e.frame();
    }
    Object& panel_object(const std::string& path) {
        Object* o = e.scene().find_path(path);
        if (o == nullptr)
            throw std::runtime_error("no object " + path);
        return *o;
    }
    bool pause_shown() { return panel_object("Pause/PausePanel").active_self(); }
    Engine e;
};

} // namespace

TEST_F(ArenaPauseTest, EscapeDuringAMatchPausesAndAgainContinues) {
    key(Key::Return);
    ASSERT_TRUE(TarkelVoxel::DemoStage::Playing);
    EXPECT_FALSE(pause_shown());
    key(Key::Escape);
    ASSERT_TRUE(pause_shown());
    EXPECT_TRUE(e.paused());
    const float at = e.time();
    const int enemies = TarkelVoxel::DemoStage::CurrentEnemyNum;
    for (int i = 0; i < 300; ++i)
        e.frame();
    EXPECT_EQ(e.time(), at) << "the game's time stands still";
    EXPECT_EQ(TarkelVoxel::DemoStage::CurrentEnemyNum, enemies) << "no enemy comes meanwhile";
    auto* stage = e.scene().find_component<TarkelVoxel::DemoStage>();
    ASSERT_NE(stage, nullptr);
    const int32_t hero = stage->current_player_id();
    key(Key::Tab);
    EXPECT_EQ(stage->current_player_id(), hero) << "the hero stays while paused";
    EXPECT_TRUE(TarkelVoxel::DemoStage::Playing);
    EXPECT_EQ(e.scene().build_index(), 7);

    key(Key::Escape);
    EXPECT_FALSE(pause_shown());
    EXPECT_FALSE(e.paused());
    for (int i = 0; i < 10; ++i)
        e.frame();
    EXPECT_GT(e.time(), at);

    key(Key::Escape);
    click("Pause/PausePanel/ContinueButton");
    EXPECT_FALSE(pause_shown());
    EXPECT_FALSE(e.paused());
}

TEST_F(ArenaPauseTest, ThePausesMenuButtonLeavesForTheMenuUnpaused) {
    key(Key::Return);
    key(Key::Escape);
    ASSERT_TRUE(pause_shown());
    click("Pause/PausePanel/MenuButton");
    e.frame();
    EXPECT_EQ(e.scene().build_index(), 0);
    EXPECT_FALSE(e.paused());
}

TEST_F(ArenaPauseTest, AMatchLeftForTheMenuIsOverWhenTheArenaOpensAgain) {
    key(Key::Return);
    for (int i = 0; i < 200; ++i) // long enough for enemies to come
        e.frame();
    ASSERT_GT(TarkelVoxel::DemoStage::CurrentEnemyNum, 0);
    key(Key::Escape);
    click("Pause/PausePanel/MenuButton");
    e.frame();
    ASSERT_EQ(e.scene().build_index(), 0);

    e.open_scene(7);
    for (int i = 0; i < 200; ++i)
        e.frame();
    EXPECT_FALSE(TarkelVoxel::DemoStage::Playing) << "the arena waits for its start again";
    EXPECT_EQ(TarkelVoxel::DemoStage::CurrentEnemyNum, 0) << "no enemy comes before the start";
    key(Key::Escape);
    EXPECT_FALSE(pause_shown()) << "before the first match Escape starts it";
    EXPECT_TRUE(TarkelVoxel::DemoStage::Playing);
}

TEST_F(ArenaPauseTest, BeforeTheFirstMatchAndAfterALossEscapeStaysTheStagesOwn) {
    key(Key::Escape); // before the first match: Escape starts it, as Return does
    EXPECT_FALSE(pause_shown());
    ASSERT_TRUE(TarkelVoxel::DemoStage::Playing);
    // Lose at once: the enemy limit is reached.
    auto* stage = e.scene().find_component<TarkelVoxel::DemoStage>();
    ASSERT_NE(stage, nullptr);
    TarkelVoxel::DemoStage::CurrentEnemyNum = stage->DeadEnd;
    e.frame();
    ASSERT_FALSE(TarkelVoxel::DemoStage::Playing);
    key(Key::Escape);
    EXPECT_FALSE(pause_shown()) << "after a loss Escape is the next match, not a pause";
    EXPECT_FALSE(e.paused());
    EXPECT_TRUE(TarkelVoxel::DemoStage::Playing);
}
