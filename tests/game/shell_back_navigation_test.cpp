// Escape in every scene of the game: the menu's quit question (opened, closed by Escape or HAYIR,
// EVET asking the engine to quit), open panels closed first, and one step back from each other
// scene; the arena keeps its own Escape.
#include <gtest/gtest.h>

#include "engine/ads/ad_sdk.h"
#include "engine/ads/local_ad_sdk.h"
#include "engine/net_test_server.h"
#include "engine/ui/ui_pointer.h"
#include "game/arena/demo_stage.h"
#include "game/shell/back_navigation.h"
#include "game/shell/quit_dialog.h"
#include "online_fixture.h"

using namespace online_test;

namespace {

class BackNavigationTest : public ::testing::Test {
protected:
    BackNavigationTest() {
        server.reply(200, "");
        game::install_back_navigation(game.engine());
        TarkelVoxel::DemoStage::Playing = false;
    }
    ~BackNavigationTest() override { TarkelVoxel::DemoStage::Playing = false; }

    // Escape down for one frame, then up, as a player's tap of the key.
    void escape() {
        game.engine().input().queue_key(engine::Key::Escape, true);
        game.frames(1);
        game.engine().input().queue_key(engine::Key::Escape, false);
    }
    // Levels show a rewarded video once it has loaded (a few frames after the start), and Escape
    // waits under it; it closes by itself here, with no window.
    void escape_after_any_ad() {
        game.frames(20);
        game.frames_until([&] { return !game.engine().ads().overlay_showing(); }, 2000);
        escape();
    }
    game::QuitDialog* dialog() { return game::open_quit_dialog(game.engine().scene()); }
    bool active(const std::string& path) { return game.object(path).active_self(); }
    size_t navigations() {
        size_t n = 0;
        for (engine::Component* c : game.engine().scene().components())
            n += dynamic_cast<game::BackNavigation*>(c) != nullptr;
        return n;
    }
    size_t requests_of(const std::string& command) {
        size_t n = 0;
        for (const auto& r : server.received())
            n += !r.form.empty() && r.form[0].value == command;
        return n;
    }

    net_test::TestServer server; // first: the game and its connections go before it
    Game game{server.url()};
};

} // namespace

TEST_F(BackNavigationTest, EveryOpenedSceneGetsOneOnce) {
    for (int index : {0, 6, 42}) { // 42 has no scene: its empty stand-in gets one too
        game.open(index);
        EXPECT_EQ(navigations(), 1u) << index;
    }
    game::add_back_navigation(game.engine().scene());
    EXPECT_EQ(navigations(), 1u);
}

TEST_F(BackNavigationTest, EscapeOnTheMenuAsksToQuitAndEscapeAgainTakesTheQuestionBack) {
    game.open(0);
    ASSERT_EQ(dialog(), nullptr);
    escape();
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(game.text("QuitDialog/Question"), "Oyundan çıkmak istiyor musun?");
    EXPECT_EQ(game.text("QuitDialog/YesButton/Text"), "EVET");
    EXPECT_EQ(game.text("QuitDialog/NoButton/Text"), "HAYIR");
    escape();
    EXPECT_EQ(dialog(), nullptr);
    game.frames(1);
    EXPECT_EQ(game.engine().scene().find_path("QuitDialog"), nullptr);
    EXPECT_FALSE(game.engine().quit_requested());
    EXPECT_EQ(game.scene(), 0);
    escape(); // and it comes again
    EXPECT_NE(dialog(), nullptr);
}

TEST_F(BackNavigationTest, HayirClosesTheQuestionAndEvetQuits) {
    game.open(0);
    escape();
    game.click("QuitDialog/NoButton");
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_FALSE(game.engine().quit_requested());
    game.frames(1);
    escape();
    game.click("QuitDialog/YesButton");
    EXPECT_TRUE(game.engine().quit_requested());
    EXPECT_EQ(game.scene(), 0);
}

TEST_F(BackNavigationTest, TheQuestionTakesThePointerOverTheWholeMenuOnAnyScreen) {
    game.open(0);
    escape();
    for (engine::ScreenSize screen : {engine::ScreenSize{1280, 720}, engine::ScreenSize{960, 720},
                                      engine::ScreenSize{2560, 1080}}) {
        SCOPED_TRACE(screen.width);
        auto centre = [&](const std::string& path) {
            return engine::widget_rect(*game.object(path).get_component<engine::Button>(), screen)
                .center();
        };
        // The shade or the card takes it, and no button of the menu under them.
        auto taken_by_dialog = [&](engine::Vec2 p) {
            engine::UiHit hit = engine::ui_hit(game.engine().scene(), p, screen);
            if (hit.object == nullptr || hit.button != nullptr)
                return false;
            engine::Transform* t = &hit.object->transform();
            while (t->parent() != nullptr)
                t = t->parent();
            return t->object().name == "QuitDialog";
        };
        for (const char* covered : {kPlay, kSettingsButton, kBoardButton})
            EXPECT_TRUE(taken_by_dialog(centre(covered))) << covered;
        EXPECT_TRUE(taken_by_dialog({1.0f, 1.0f})); // a corner, outside the reference fit
        for (const char* answer : {"QuitDialog/YesButton", "QuitDialog/NoButton"})
            EXPECT_EQ(engine::ui_hit(game.engine().scene(), centre(answer), screen).object,
                      &game.object(answer));
    }
}

TEST_F(BackNavigationTest, EscapeOnTheMenuClosesAnOpenPanelBeforeAskingToQuit) {
    const std::pair<const char*, const char*> panels[] = {
        {kNameButton, kNamePanel}, {kBoardButton, kBoardPanel}, {kLevelsButton, kLevelPanel}};
    for (const auto& [button, panel] : panels) {
        SCOPED_TRACE(panel);
        game.open(0);
        game.click(button);
        ASSERT_TRUE(active(panel));
        escape();
        EXPECT_FALSE(active(panel));
        EXPECT_EQ(dialog(), nullptr);
        escape();
        EXPECT_NE(dialog(), nullptr);
    }
}

TEST_F(BackNavigationTest, EscapeElsewhereGoesBackToTheMenu) {
    struct Case {
        int scene;
        const char* what;
    };
    const Case cases[] = {{1, "level 1"},       {2, "level 2"},    {3, "level 3"},
                          {4, "level 4"},       {5, "level 5"},    {6, "settings"},
                          {8, "console"},       {9, "playground"}, {10, "chest room"},
                          {42, "no such scene"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game.open(c.scene);
        ASSERT_EQ(game.scene(), c.scene);
        escape_after_any_ad();
        EXPECT_EQ(game.scene(), 0);
        EXPECT_FALSE(game.engine().quit_requested());
    }
}

TEST_F(BackNavigationTest, EscapeInALevelLeavesByTheExitButtonSoTheScoreIsReported) {
    game.store().set_int("puan", 70);
    game.open(2);
    escape_after_any_ad();
    EXPECT_EQ(game.scene(), 0);
    game.settle();
    EXPECT_EQ(requests_of("veriguncelle"), 1u);
}

TEST_F(BackNavigationTest, EscapeInALevelClosesTheRankPopUpFirst) {
    game.open(1);
    engine::Object& popup = game.object("Canvas/seviyepanel");
    popup.set_active(true);
    escape_after_any_ad();
    EXPECT_FALSE(popup.active_self());
    EXPECT_EQ(game.scene(), 1);
    escape_after_any_ad();
    EXPECT_EQ(game.scene(), 0);
}

TEST_F(BackNavigationTest, TheArenaKeepsItsOwnEscapeWhichStartsTheMatch) {
    game.open(7);
    game.frames(2);
    ASSERT_FALSE(TarkelVoxel::DemoStage::Playing);
    escape();
    game.frames(1);
    EXPECT_EQ(game.scene(), 7);
    EXPECT_TRUE(TarkelVoxel::DemoStage::Playing);
    escape(); // during the match it pauses, in the arena
    game.frames(1);
    EXPECT_EQ(game.scene(), 7);
    EXPECT_TRUE(TarkelVoxel::DemoStage::Playing);
}

TEST_F(BackNavigationTest, EscapeWaitsWhileAFullScreenAdShows) {
    game.open(1); // a level shows its rewarded video as soon as it has loaded
    game.frames_until([&] { return game.engine().ads().overlay_showing(); }, 600);
    ASSERT_TRUE(game.engine().ads().overlay_showing());
    escape();
    game.frames(1);
    EXPECT_EQ(game.scene(), 1);
    game.frames_until([&] { return !game.engine().ads().overlay_showing(); }, 2000);
    ASSERT_FALSE(game.engine().ads().overlay_showing()); // closed by itself: no window here
    escape();
    EXPECT_EQ(game.scene(), 0);
}

TEST_F(BackNavigationTest, EscapeClosesAShownTestAdOnceItsCountdownHasEnded) {
    // As in the window: the ad waits for its close control after the countdown.
    engine::LocalAdOptions options;
    options.load_frames = 1;
    options.overlay_seconds = 1.0f;
    options.close_by_itself = false;
    game.engine().set_ads(std::make_unique<engine::LocalAdSdk>(nullptr, options));
    game.open(1);
    game.frames_until([&] { return game.engine().ads().overlay_showing(); }, 600);
    ASSERT_TRUE(game.engine().ads().overlay_showing());
    escape();
    game.frames(1);
    EXPECT_TRUE(game.engine().ads().overlay_showing()) << "not while it counts down";
    game.frames(60); // past its second
    ASSERT_TRUE(game.engine().ads().overlay_showing());
    escape();
    game.frames(1);
    EXPECT_FALSE(game.engine().ads().overlay_showing());
    EXPECT_EQ(game.scene(), 1) << "the Escape that closed the ad left the level alone";
}
