// The menu's notice that the score server cannot be reached: shown on the leaderboard when its
// request or a name check gets no answer, and gone with the next answer, also an empty one.
// Answers the server does give, errors included, are not "unreachable".
#include <gtest/gtest.h>

#include "engine/net_test_server.h"
#include "online_fixture.h"
#include "server/score_server.h"
#include "support/temp_dir.h"

using namespace online_test;

namespace {

const char* const kNotice = "Skor sunucusuna ulaşılamıyor";
constexpr int kRows = 10;

int port_of(const std::string& url) {
    const std::string prefix = "http://127.0.0.1:";
    return std::stoi(url.substr(prefix.size()));
}

bool row_shown(Game& game, int k) {
    return game.object(board_line(k)).get_component<engine::Label>()->enabled;
}

void expect_board_rows_shown(Game& game, bool shown) {
    for (int k = 1; k < kRows; ++k)
        EXPECT_EQ(row_shown(game, k), shown) << "row " << k;
}

void open_board(Game& game) {
    game.click(kBoardButton);
    game.settle();
}

void check_name(Game& game, const std::string& name) {
    game.click(kNameButton);
    game.object(kNameInput).get_component<engine::InputField>()->text = name;
    game.click(kConfirm);
    game.settle();
}

} // namespace

TEST(UnreachableNotice, ANameCheckOrBoardWithNothingListeningSaysSoUntilTheServerAnswers) {
    const std::string url = net_test::refused_url(); // a free loopback port with nothing on it
    Game game(url);
    game.open(0);
    // A failed name check: the board says so before it is even opened; the name panel is as ever.
    check_name(game, "Ece");
    EXPECT_TRUE(game.menu().server_unreachable());
    EXPECT_EQ(game.text(board_line(0)), kNotice);
    // No answer is no refusal: the name waits as pending (docs/scenes.md, "The name flow").
    EXPECT_EQ(game.text(kStatus), "Sunucuya ulaşılamadı: isim, sunucu yanıt verince kaydedilecek");
    EXPECT_FALSE(game.store().has("oyuncu"));
    EXPECT_EQ(game.store().get_text(game::menu_kontroller::kPendingName), "Ece");
    EXPECT_TRUE(game.object(kNamePanel).active_self()); // open for another try
    game.click("Canvas/NamePanel/CloseButton");

    open_board(game);
    EXPECT_TRUE(game.menu().server_unreachable());
    EXPECT_EQ(game.text(board_line(0)), kNotice);
    EXPECT_TRUE(row_shown(game, 0));
    expect_board_rows_shown(game, false);
    // A second failure changes nothing more.
    open_board(game);
    EXPECT_EQ(game.text(board_line(0)), kNotice);

    // The server comes up on that very port, with one player on its board.
    testing_support::TempDir dir;
    server::Options options;
    options.port = port_of(url);
    options.db_path = (dir / "scores.db").string();
    options.threads = 4;
    server::ScoreServer scores(options);
    scores.start();
    {
        Game other(url, 9);
        other.open(0);
        other.click(kPlay);
        other.object(kNameInput).get_component<engine::InputField>()->text = "Deniz";
        other.click(kConfirm);
        other.settle();
        ASSERT_EQ(other.store().get_text("oyuncu"), "Deniz");
    }

    open_board(game);
    EXPECT_FALSE(game.menu().server_unreachable());
    EXPECT_EQ(game.text(board_line(0)), "1. Deniz 1");
    expect_board_rows_shown(game, true);
}

TEST(UnreachableNotice, ANameCheckThatIsAnsweredClearsItToo) {
    const std::string url = net_test::refused_url();
    Game game(url);
    game.open(0);
    open_board(game);
    ASSERT_TRUE(game.menu().server_unreachable());
    game.click("Canvas/BoardPanel/CloseButton");

    net_test::TestServer server;
    server.reply(200, "kayityok;");
    game.engine().set_config("server_url", server.url());
    check_name(game, "Ece");
    EXPECT_EQ(game.text(kStatus), "Başarılı");
    EXPECT_FALSE(game.menu().server_unreachable());
    EXPECT_NE(game.text(board_line(0)), kNotice);
    expect_board_rows_shown(game, true);
}

TEST(UnreachableNotice, AnEmptyAnswerClearsItAndTheRowsComeBackWithTheirOwnTexts) {
    const std::string url = net_test::refused_url();
    Game game(url);
    game.open(0);
    game.menu().textler[0].get()->text = "earlier first row";
    open_board(game);
    ASSERT_EQ(game.text(board_line(0)), kNotice);

    net_test::TestServer server; // answers on another port: the endpoint follows the setting
    server.reply(200, "");
    game.engine().set_config("server_url", server.url());
    open_board(game);
    EXPECT_FALSE(game.menu().server_unreachable());
    // An empty board changes no row, as ever: the first one is back to what it held.
    EXPECT_EQ(game.text(board_line(0)), "earlier first row");
    expect_board_rows_shown(game, true);
}

TEST(UnreachableNotice, AnswersThatAreNotTheBoardAreNotUnreachable) {
    struct Case {
        int status;
        const char* body;
    };
    for (const Case& c : {Case{200, ""}, Case{200, "no pieces"}, Case{500, "storage error"},
                          Case{404, "not found"}}) {
        SCOPED_TRACE(c.status);
        net_test::TestServer server;
        server.reply(c.status, c.body);
        Game game(server.url());
        game.open(0);
        open_board(game);
        check_name(game, "Ece");
        EXPECT_FALSE(game.menu().server_unreachable());
        EXPECT_NE(game.text(board_line(0)), kNotice);
        EXPECT_NE(game.text(kStatus), kNotice);
        expect_board_rows_shown(game, true);
    }
}

TEST(UnreachableNotice, TheScoreReportsThatGetNoAnswerShowNothing) {
    Game game(net_test::refused_url());
    game.store().set_text("oyuncu", "Ece"); // the menu's start reports the score
    game.open(0);
    game.settle();
    EXPECT_FALSE(game.menu().server_unreachable());
    EXPECT_NE(game.text(board_line(0)), kNotice);
}
