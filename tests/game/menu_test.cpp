// The main menu: start-up and first-run seeding, the panels, level icons and the play button,
// with a loopback server of the test's own standing in for the score server.
#include <gtest/gtest.h>

#include "engine/net_test_server.h"
#include "online_fixture.h"

using namespace online_test;

namespace {

// Drives the menu through the shared game wrapper and checks what the player would see, what the
// settings store holds and which requests reached the loopback server. A test usually fills the
// store, opens scene 0, which also runs the start-up frame, then clicks and reads back. The order
// matters because start-up reads the store: values set after opening are seen just by later
// actions. Requests travel in the background, so tests that examine them first run frames until
// none is in flight.
class Menu : public ::testing::Test {
protected:
    net_test::TestServer server; // first: the game and its connections go before it
    Game game{server.url()};

    // Picks out the requests whose first form field holds the given command, in the order the
    // server recorded them. A request with an empty form is skipped, since reading its first field
    // would be out of range.
    std::vector<net_test::Received> requests_of(const std::string& command) {
        std::vector<net_test::Received> out;
        for (const auto& r : server.received())
            if (!r.form.empty() && r.form[0].value == command)
                out.push_back(r);
        return out;
    }
};

} // namespace

TEST_F(Menu, FirstRunShowsZeroAndNoNameSendsNothingAndSeedsPlayerNumberAndLevel) {
    game.open(0);
    EXPECT_EQ(game.text(kScoreLabel), "0");
    EXPECT_EQ(game.text(kNameLabel), "");
    // Without waiting here, a count of zero could simply mean that a request had not arrived yet.
    game.settle();
    EXPECT_EQ(server.count(), 0u);
    ASSERT_TRUE(game.store().has("kid"));
    EXPECT_GE(game.store().get_int("kid"), 0);
    EXPECT_LE(game.store().get_int("kid"), 9999999);
    EXPECT_EQ(game.store().get_int("mevcut_bolum"), 1);
    EXPECT_FALSE(game.store().has("oyuncu"));
    EXPECT_FALSE(game.store().has("puan"));
}

TEST_F(Menu, StoredValuesAreKeptAndANewPlayerNumberFollowsAClearing) {
    game.store().set_int("kid", 4242);
    game.store().set_int("mevcut_bolum", 3);
    game.open(0);
    EXPECT_EQ(game.store().get_int("kid"), 4242);
    EXPECT_EQ(game.store().get_int("mevcut_bolum"), 3);
    game.store().delete_all();
    // Start-up seeds just what is absent, so the second opening has to fill both keys again after
    // the clearing.
    game.open(0);
    EXPECT_TRUE(game.store().has("kid"));
    EXPECT_EQ(game.store().get_int("mevcut_bolum"), 1);
}

TEST_F(Menu, EachStartWithAStoredNameSendsOneScoreUpdate) {
    game.store().set_int("puan", 1234);
    game.store().set_text("oyuncu", "Ali Veli");
    game.store().set_int("kid", 55);
    game.open(0);
    EXPECT_EQ(game.text(kScoreLabel), "1234");
    EXPECT_EQ(game.text(kNameLabel), "Ali Veli");
    game.settle();
    auto updates = requests_of("veriguncelle");
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(
        updates[0].form,
        (protocol::Form{
            {"komut", "veriguncelle"}, {"skorum", "1234"}, {"isim", "Ali Veli"}, {"kid", "55"}}));
    // Opening the same scene again counts as a new start, so a second update goes out although
    // nothing in the store has changed.
    game.open(0);
    game.settle();
    EXPECT_EQ(requests_of("veriguncelle").size(), 2u);
    EXPECT_EQ(server.count(), 2u);
}

TEST_F(Menu, AScoreUpdateReadsAbsentValuesAsZeroAndTheStoreAtTheMomentItStarts) {
    game.store().set_text("oyuncu", "Deniz"); // no score, no player number yet
    game.open(0);
    game.store().set_int("puan", 999); // after the start: not in the request
    game.settle();
    auto updates = requests_of("veriguncelle");
    ASSERT_EQ(updates.size(), 1u);
    // The score is 0 rather than 999, so the form was already built in the start-up frame. The
    // player number is 0 too, so it was read before any number was seeded.
    EXPECT_EQ(updates[0].form,
              (protocol::Form{
                  {"komut", "veriguncelle"}, {"skorum", "0"}, {"isim", "Deniz"}, {"kid", "0"}}));
}

TEST_F(Menu, TheLevelChoicePaintsTheIconsFromTheStoredLevelEachTimeItOpens) {
    struct Case {
        int32_t level;
        std::vector<std::string> sprites;
        std::vector<bool> enabled;
    };
    const std::string L = "level_locked", O = "level_open", C = "level_current";
    const std::vector<std::string> as_in_scene(5, L);
    // Icons below the stored level are open, the one at that level is current, and those above are
    // locked and disabled: level 3 gives open, open, current, locked, locked. Levels 0 and 6 lie
    // outside the five icons, so the sprites stay as the scene has them and no button is enabled.
    const Case cases[] = {
        {1, {C, L, L, L, L}, {true, false, false, false, false}},
        {3, {O, O, C, L, L}, {true, true, true, false, false}},
        {5, {O, O, O, O, C}, {true, true, true, true, true}},
        {0, as_in_scene, std::vector<bool>(5, false)},
        {6, as_in_scene, std::vector<bool>(5, false)},
    };
    game.open(0);
    for (const Case& c : cases) {
        // Without a fresh scene the cases with levels 0 and 6 would still show the icons painted
        // for level 5.
        game.open(0); // the scene's own icons again
        // Stored after the opening on purpose: the icons are painted when the panel opens, not at
        // start-up.
        game.store().set_int("mevcut_bolum", c.level);
        game.click(kLevelsButton);
        EXPECT_TRUE(game.object(kLevelPanel).active_self()) << c.level;
        for (int i = 0; i < 5; ++i) {
            engine::Object& icon = game.object("Canvas/LevelPanel/Level" + std::to_string(i + 1));
            EXPECT_EQ(icon.get_component<engine::Image>()->sprite, c.sprites[i])
                << c.level << " " << i;
            EXPECT_EQ(icon.get_component<engine::Button>()->interactable, c.enabled[i])
                << c.level << " " << i;
        }
    }
    // Each opening repaints from the store.
    game.store().set_int("mevcut_bolum", 2);
    game.click("Canvas/LevelPanel/CloseButton");
    EXPECT_FALSE(game.object(kLevelPanel).active_self());
    game.click(kLevelsButton);
    EXPECT_EQ(game.object("Canvas/LevelPanel/Level2").get_component<engine::Image>()->sprite, C);
}

TEST_F(Menu, OnlyTheOpenLevelsReact) {
    game.store().set_int("mevcut_bolum", 3);
    game.open(0);
    game.click(kLevelsButton);
    // With level 3 stored, the button of level 4 is not interactable, so the click is queued and
    // run but must change nothing.
    game.click("Canvas/LevelPanel/Level4");
    EXPECT_EQ(game.scene(), 0);
    game.click("Canvas/LevelPanel/Level3");
    // The levels' build indices equal their numbers, so the scene index can be compared with the
    // level directly.
    EXPECT_EQ(game.scene(), 3);
}

TEST_F(Menu, PlayWithAStoredNameAddsOneRecordAndLoadsTheCurrentLevel) {
    game.store().set_text("oyuncu", "Ayşe");
    game.store().set_int("kid", 9);
    game.store().set_int("mevcut_bolum", 4);
    game.open(0);
    // An open name panel must not hold play back once a name is stored.
    game.object(kNamePanel).set_active(true);
    game.click(kPlay);
    EXPECT_EQ(game.scene(), 4) << "loaded at the end of the click's frame";
    game.settle();
    auto adds = requests_of("veriekle");
    ASSERT_EQ(adds.size(), 1u);
    // The score field is a fixed 1 here, since no score was ever stored. The request also outlives
    // the menu: it is still delivered after level 4 has loaded.
    EXPECT_EQ(
        adds[0].form,
        (protocol::Form{{"komut", "veriekle"}, {"skorum", "1"}, {"isim", "Ayşe"}, {"kid", "9"}}));
    EXPECT_EQ(requests_of("veriguncelle").size(), 1u) << "the start's own report";
}

TEST_F(Menu, PlayWithoutANameOnlyOpensTheNamePanel) {
    game.open(0);
    game.click(kPlay);
    EXPECT_TRUE(game.object(kNamePanel).active_self());
    EXPECT_EQ(game.menu().oyundan, 1);
    // A second press leaves oyundan at 1, so it works as a flag and does not count presses.
    game.click(kPlay);
    EXPECT_TRUE(game.object(kNamePanel).active_self());
    EXPECT_EQ(game.menu().oyundan, 1);
    game.settle();
    EXPECT_EQ(game.scene(), 0);
    EXPECT_EQ(server.count(), 0u);
}

TEST_F(Menu, TheNameButtonFillsTheFieldWithTheStoredNameOrKeepsWhatWasTyped) {
    game.open(0);
    // No name is stored yet, so opening the panel must leave the typed text alone; once one is
    // stored, the next opening replaces it.
    game.object(kNameInput).get_component<engine::InputField>()->text = "yazılan";
    game.click(kNameButton);
    EXPECT_TRUE(game.object(kNamePanel).active_self());
    EXPECT_EQ(game.object(kNameInput).get_component<engine::InputField>()->text, "yazılan");
    game.click("Canvas/NamePanel/CloseButton");
    EXPECT_FALSE(game.object(kNamePanel).active_self());
    game.store().set_text("oyuncu", "Kayıtlı");
    game.click(kNameButton);
    EXPECT_EQ(game.object(kNameInput).get_component<engine::InputField>()->text, "Kayıtlı");
}

TEST_F(Menu, TheLeaderboardShowsAtOnceBeforeAnyReplyAndClosesAgain) {
    // The server never answers, so the panel can only have opened without a reply. The test does
    // not settle either, as that would run on to the frame cap.
    server.hang();
    game.open(0);
    game.click(kBoardButton);
    EXPECT_TRUE(game.object(kBoardPanel).active_self());
    game.click("Canvas/BoardPanel/CloseButton");
    EXPECT_FALSE(game.object(kBoardPanel).active_self());
}

TEST_F(Menu, TheSettingsButtonLoadsTheSettingsScreen) {
    game.open(0);
    game.click(kSettingsButton);
    EXPECT_EQ(game.scene(), 6);
}

TEST_F(Menu, AMissingSceneReferenceIsReportedAndEndsOnlyThatOperation) {
    game.open(0);
    // Using the cleared reference ends the click's handling with a log entry that names the field,
    // and the next click must find the menu intact.
    game.menu().bolumpanel = nullptr;
    game.click(kLevelsButton);
    ASSERT_FALSE(game.log.empty());
    EXPECT_NE(game.log.back().find("bolumpanel"), std::string::npos) << game.log.back();
    game.click(kNameButton);
    EXPECT_TRUE(game.object(kNamePanel).active_self()) << "the rest of the menu still works";
}
