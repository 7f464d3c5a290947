// The online flows against the real score server, embedded on a free loopback port: two players
// on one server, registering, a taken name in another letter case, the board and the console.
#include <gtest/gtest.h>

#include "online_fixture.h"
#include "server/score_server.h"
#include "support/temp_dir.h"

using namespace online_test;

namespace {

class RealServer : public ::testing::Test {
protected:
    RealServer() {
        server::Options options;
        options.db_path = (dir / "scores.db").string();
        options.threads = 4;
        scores = std::make_unique<server::ScoreServer>(options);
        scores->start();
    }
    // Registers `name` from the play button, as a first run does.
    void register_from_play(Game& player, const std::string& name) {
        player.open(0);
        player.click(kPlay);
        player.object(kNameInput).get_component<engine::InputField>()->text = name;
        player.click(kConfirm);
        player.settle();
    }

    testing_support::TempDir dir;
    std::unique_ptr<server::ScoreServer> scores; // before the players: they go first
};

} // namespace

TEST_F(RealServer, AFirstRunRegistersFromPlayAndASecondPlayerCannotTakeTheNameInAnotherCase) {
    Game first(scores->endpoint_url(), 1);
    register_from_play(first, "Şule Öz");
    EXPECT_EQ(first.scene(), 1);
    EXPECT_EQ(first.store().get_text("oyuncu"), "Şule Öz");

    Game second(scores->endpoint_url(), 2);
    register_from_play(second, "ŞULE ÖZ");
    EXPECT_EQ(second.text(kStatus), "Bu isim kullanılıyor. Lütfen başka bir isim yazınız!");
    EXPECT_FALSE(second.store().has("oyuncu"));
    EXPECT_EQ(second.scene(), 0);
    EXPECT_TRUE(second.object(kNamePanel).active_self());

    // The board holds the first player's record, added with the score 1.
    second.click(kBoardButton);
    second.settle();
    EXPECT_EQ(second.text(board_line(0)), "1. Şule Öz 1");
    EXPECT_EQ(second.text(board_line(1)), "");
}

TEST_F(RealServer, ANameTakenInCapitalsWithTheTurkishIsIsReportedAsTaken) {
    Game first(scores->endpoint_url(), 1);
    register_from_play(first, "Ece Şahin");
    ASSERT_EQ(first.store().get_text("oyuncu"), "Ece Şahin");
    for (const char* typed : {"ECE ŞAHİN", "ece şahın", "  ECE ŞAHIN "}) {
        SCOPED_TRACE(typed);
        Game second(scores->endpoint_url(), 2);
        register_from_play(second, typed);
        EXPECT_EQ(second.text(kStatus), "Bu isim kullanılıyor. Lütfen başka bir isim yazınız!");
        EXPECT_EQ(second.object(kStatus).get_component<engine::Label>()->color,
                  (engine::Color{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f}));
        EXPECT_FALSE(second.store().has("oyuncu"));
        EXPECT_EQ(second.scene(), 0);
    }
}

TEST_F(RealServer, TheStoredScoreReachesTheBoardWhenTheMenuStarts) {
    Game player(scores->endpoint_url(), 3);
    register_from_play(player, "Deniz");
    player.store().set_int("puan", 4321);
    player.open(0); // reports the score
    player.settle();
    player.click(kBoardButton);
    player.settle();
    EXPECT_EQ(player.text(board_line(0)), "1. Deniz 4321");
}

TEST_F(RealServer, TheConsoleShowsTheBoard) {
    Game player(scores->endpoint_url(), 4);
    register_from_play(player, "Ece");
    Game console(scores->endpoint_url());
    console.open(8);
    console.settle();
    EXPECT_EQ(console.text("Canvas/Board/Line1"), "1. Ece 1");
    EXPECT_EQ(console.text("Canvas/Board/Line2"), "");
}
