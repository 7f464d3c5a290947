// The four commands, as the game sends them, against a running server.

#include "server_fixture.h"

namespace {

using server_test::StoreServerTest;

// Adds nothing to the fixture; it gives the parameterized tests below their suite, which runs
// against each of the listed stores.
class Commands : public StoreServerTest {};

TEST_P(Commands, CheckNameAnswersFreeOrTheStoredName) {
    EXPECT_EQ(client().check("Şule").body, "kayityok;");
    ASSERT_EQ(client().add("Şule", 7).status, 200);

    // The last spelling is a plain S followed by a combining cedilla. It must find the same player
    // as the single letter Ş, and every answer carries the letters first registered.
    for (const std::string asked : {"Şule", "şULE", "ŞULE", "S\xCC\xA7ule"}) {
        const auto answer = client().check(asked);
        EXPECT_EQ(answer.status, 200);
        EXPECT_EQ(answer.body, "Şule;") << asked;
    }
    // Only case and encoding are levelled out. Without the cedilla it is another name, and still
    // free.
    EXPECT_EQ(client().check("Sule").body, "kayityok;");
}

TEST_P(Commands, AddRecordRegistersAFreeNameOnly) {
    EXPECT_EQ(client().add("Ali", 5, 30).body, "eklendi;");
    // Taken in any letter case: nothing changes, neither the letters, the score nor the owner.
    EXPECT_EQ(client().add("aLI", 6, 90).body, "kayitli;");
    EXPECT_EQ(client().add("Ali", 5, 90).body, "kayitli;");

    EXPECT_EQ(client().check("ali").body, "Ali;");
    EXPECT_EQ(client().board().body, "1. Ali 30;");
    // Number 6 tried to add the name above and is still refused, which shows that the failed add
    // did not move the ownership from 5.
    EXPECT_EQ(client().update("Ali", 6, 100).status, 403);
}

TEST_P(Commands, UpdateScoreBindsTheNameToItsPlayerNumber) {
    // A free name is registered by its first update.
    EXPECT_EQ(client().update("Ali", 5, 10).body, "eklendi;");
    // The other spelling reaches the same row because the number is the owner's, and the answer
    // now tells of an update instead of a registration.
    EXPECT_EQ(client().update("ALI", 5, 2500).body, "guncellendi;");
    EXPECT_EQ(client().board().body, "1. Ali 2500;");
    // Scores are set, not only raised: the game reports what it stores.
    EXPECT_EQ(client().update("ali", 5, 1200).status, 200);
    EXPECT_EQ(client().board().body, "1. Ali 1200;");

    for (const std::string name : {"Ali", "aLi"}) {
        const auto refused = client().update(name, 6, 999999);
        EXPECT_EQ(refused.status, 403);
        // The game cuts replies at semicolons, so a refusal without one gives it no piece to take
        // for data.
        EXPECT_EQ(refused.body.find(';'), std::string::npos);
    }
    EXPECT_EQ(client().board().body, "1. Ali 1200;");
    EXPECT_EQ(client().check("ali").body, "Ali;");
}

TEST_P(Commands, BoardIsEmptyWithNoPlayers) {
    const auto answer = client().board();
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, "");
}

TEST_P(Commands, BoardRanksHighestFirstAndEqualScoresByArrival) {
    // The scores arrive in an order that differs from their rank, so the board cannot pass by
    // listing rows as they were inserted.
    ASSERT_EQ(client().update("Birinci", 1, 100).status, 200);
    ASSERT_EQ(client().update("İkinci", 2, 100).status, 200);
    ASSERT_EQ(client().update("Üçüncü", 3, 300).status, 200);
    ASSERT_EQ(client().add("Dördüncü", 4, 0).status, 200);
    EXPECT_EQ(client().board().body, "1. Üçüncü 300;2. Birinci 100;3. İkinci 100;4. Dördüncü 0;");

    // Reporting the same score again keeps the place; reaching it anew goes behind.
    ASSERT_EQ(client().update("Birinci", 1, 100).status, 200);
    EXPECT_EQ(client().board().body, "1. Üçüncü 300;2. Birinci 100;3. İkinci 100;4. Dördüncü 0;");
    // Dropping to 99 gives up the place among the 100s. On returning to 100, Birinci counts as the
    // later arrival and stands behind İkinci.
    ASSERT_EQ(client().update("Birinci", 1, 99).status, 200);
    ASSERT_EQ(client().update("Birinci", 1, 100).status, 200);
    EXPECT_EQ(client().board().body, "1. Üçüncü 300;2. İkinci 100;3. Birinci 100;4. Dördüncü 0;");

    // Negative scores are accepted and ranked below the others.
    ASSERT_EQ(client().update("Dördüncü", 4, -5).status, 200);
    EXPECT_EQ(client().board().body, "1. Üçüncü 300;2. İkinci 100;3. Birinci 100;4. Dördüncü -5;");
}

TEST_P(Commands, BoardHoldsTheConfiguredNumberOfLines) {
    auto three = options("board3");
    three.board_size = 3;
    // The client is asked for only after this start, so the requests below go to the server with
    // the short board.
    start(three);
    // The scores rise from 10 to 50, so the three lines must hold the last three players, and the
    // cut has to come after the sorting.
    for (int i = 1; i <= 5; ++i) {
        const std::string name = std::string("p") + std::to_string(i);
        ASSERT_EQ(client().update(name, i, i * 10).status, 200);
    }
    EXPECT_EQ(client().board().body, "1. p5 50;2. p4 40;3. p3 30;");
}

TEST_P(Commands, IgnoresFieldsItDoesNotUse) {
    const auto answer = client().post(
        {{"komut", "veriekle"}, {"skorum", "1"}, {"isim", "Ali"}, {"kid", "5"}, {"extra", "x"}});
    EXPECT_EQ(answer.body, "eklendi;");
    // The board query does not look at the name at all, so "?" causes no refusal.
    EXPECT_EQ(client().post({{"komut", "vericekme"}, {"isim", "?"}}).body, "1. Ali 1;");
}

// The whole suite is repeated for each store, so all of them must give the same answers down to
// the byte.
INSTANTIATE_TEST_SUITE_P(Stores, Commands, server_test::all_stores(), server_test::store_name);

} // namespace
