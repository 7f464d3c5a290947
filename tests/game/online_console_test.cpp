// The score service's test console: its board at start-up and its two fixed test requests.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/net_test_server.h"
#include "game/online/veri_cekme.h"
#include "online_fixture.h"

using namespace online_test;

namespace {

// Opens the console scene, build index 8, against a loopback server and checks the pieces it
// keeps, the labels it fills and the requests it sends. Opening the scene starts a board fetch by
// itself, so the reply has to be set before the scene opens. The raw pieces and the labels are
// checked separately because the piece after the last semicolon is kept but not shown.
class Console : public ::testing::Test {
protected:
    net_test::TestServer server;
    Game game{server.url()};

    game::veriCekme& console() { return *game.engine().scene().find_component<game::veriCekme>(); }
    // Label names count from 1, so k = 0 reads Line1.
    std::string line(int k) { return game.text("Canvas/Board/Line" + std::to_string(k + 1)); }
};

} // namespace

TEST_F(Console, StartsWithSixteenEmptyPiecesAndFetchesTheBoard) {
    // A reply would replace the sixteen empty pieces, so the server holds it back. For the same
    // reason the test waits for the request to arrive and does not settle.
    server.hang();
    game.open(8);
    EXPECT_EQ(console().gelen_veriler, std::vector<std::string>(16));
    game.frames_until([&] { return server.count() == 1; });
    EXPECT_EQ(server.received()[0].form, (protocol::Form{{"komut", "vericekme"}}));
}

TEST_F(Console, ShowsThePiecesBeforeTheLastSemicolonAndKeepsThemAll) {
    struct Case {
        std::string body;
        std::vector<std::string> pieces;
        std::vector<std::string> lines; // the first labels afterwards
    };
    // A body is cut at each semicolon, so "a;b;c;" gives four pieces, the last one empty. In
    // "a;;c;tail" the empty second piece still takes up a label, while "tail" is kept but leaves
    // the fourth label blank.
    const Case cases[] = {
        {"a;b;c;", {"a", "b", "c", ""}, {"a", "b", "c", ""}},
        {"no semicolon", {"no semicolon"}, {"", "", "", ""}},
        {"", {""}, {"", "", "", ""}},
        {"a;;c;tail", {"a", "", "c", "tail"}, {"a", "", "c", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        server.reply(500, c.body); // the status is not looked at
        game.open(8);
        game.settle();
        EXPECT_EQ(console().gelen_veriler, c.pieces);
        for (size_t k = 0; k < c.lines.size(); ++k)
            EXPECT_EQ(line(int(k)), c.lines[k]) << k;
    }
}

TEST_F(Console, MorePiecesThanLabelsFillEveryLabel) {
    std::string body;
    for (int i = 0; i < 20; ++i)
        body += std::to_string(i) + ";";
    server.reply(200, body);
    game.open(8);
    game.settle();
    // Twenty numbers each followed by a semicolon give 21 pieces, counting the empty one at the
    // end; the first 16 fill the labels and the rest must not run past them.
    EXPECT_EQ(console().gelen_veriler.size(), 21u);
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(line(k), std::to_string(k));
}

TEST_F(Console, TheTestButtonsSendFixedRequestsWithoutAPlayerNumber) {
    server.reply(200, "");
    // A stored player number is there to show that neither test request picks it up.
    game.store().set_int("kid", 5);
    game.open(8);
    game.click("Canvas/UpdateButton");
    game.click("Canvas/AddButton");
    game.click("Canvas/AddButton");
    game.settle();
    // Requests in flight together may reach the server in any order.
    std::vector<protocol::Form> forms;
    for (const auto& r : server.received())
        forms.push_back(r.form);
    const protocol::Form board{{"komut", "vericekme"}};
    const protocol::Form update{{"komut", "veriguncelle"}, {"skorum", "2000"}, {"isim", "zuvanko"}};
    const protocol::Form add{{"komut", "veriekle"}, {"skorum", "1"}, {"isim", "zuvankow"}};
    // One board fetch from the opening, one update and two adds.
    ASSERT_EQ(forms.size(), 4u);
    EXPECT_EQ(std::count(forms.begin(), forms.end(), board), 1);
    EXPECT_EQ(std::count(forms.begin(), forms.end(), update), 1);
    EXPECT_EQ(std::count(forms.begin(), forms.end(), add), 2)
        << "each press is a request of its own";
    EXPECT_EQ(game.store().values().size(), 1u) << "the console never touches the store";
}
