// Names found registered are answered from memory: still the stored letters, never a stale
// "free", and the memory bounded; the names beyond the bound are answered from the store.

#include "server_fixture.h"

#include "server/rules/board.h"
#include "server/rules/name_cache.h"
#include "server/rules/name_key.h"
#include "server/rules/score_commands.h"
#include "server/store/open_store.h"
#include "server/store/sqlite_store.h"

namespace {

TEST(NameCache, KeepsWhatWasFoundAndStartsAgainWhenFull) {
    server::NameCache names(2);
    EXPECT_FALSE(names.find("ali"));
    names.remember("ali", "Ali");
    names.remember("bir", "BIR");
    names.remember("ali", "Ali"); // known already: nothing pushed out
    EXPECT_EQ(names.find("ali"), "Ali");
    EXPECT_EQ(names.find("bir"), "BIR");
    names.remember("uc", "Üç");
    EXPECT_EQ(names.size(), 1u);
    EXPECT_EQ(names.find("uc"), "Üç");
    EXPECT_FALSE(names.find("ali"));
}

TEST(NameCache, AFreeNameIsNeverRememberedAsFree) {
    server_test::TempDir dir;
    server::SqliteStore store(dir.file("scores.db"));
    server::Board board(store, 10);
    server::Commands commands(store, board);
    const auto check = [&](const char* name) {
        return commands.handle(std::string("komut=verisor&isim=") + name).body;
    };
    EXPECT_EQ(check("Yeni"), "kayityok;");
    ASSERT_EQ(commands.handle("komut=veriekle&skorum=1&isim=Yeni&kid=3").status, 200);
    EXPECT_EQ(check("YENI"), "Yeni;");
    // Found once, then from memory, with the stored letters.
    const server::CheckName again{{"yeni", "yeni"}};
    ASSERT_TRUE(commands.known_name(again));
    EXPECT_EQ(commands.known_name(again)->body, "Yeni;");
    EXPECT_EQ(check("yEnI"), "Yeni;");
}

TEST(NameCache, TheNamesReadAtStartStayWhileThoseFoundSinceStartAgain) {
    server::NameCache names(3, {{"ali", "Ali"}, {"bir", "BIR"}});
    EXPECT_EQ(names.find("ali"), "Ali");
    names.remember("uc", "Üç");
    names.remember("ali", "Ali");
    EXPECT_EQ(names.size(), 3u);
    names.remember("dort", "Dört"); // the one place left is taken: it starts again
    EXPECT_EQ(names.size(), 3u);
    EXPECT_FALSE(names.find("uc"));
    EXPECT_EQ(names.find("dort"), "Dört");
    EXPECT_EQ(names.find("bir"), "BIR");
    std::string reply = "x";
    EXPECT_TRUE(names.append_name("bir", reply));
    EXPECT_EQ(reply, "xBIR");
    EXPECT_FALSE(names.append_name("bes", reply));

    server::NameCache full(2, {{"ali", "Ali"}, {"bir", "BIR"}, {"uc", "Üç"}});
    full.remember("dort", "Dört");
    EXPECT_EQ(full.size(), 2u);
    EXPECT_FALSE(full.find("uc"));
    EXPECT_FALSE(full.find("dort"));
}

class NamesInMemory : public server_test::StoreServerTest {};

// Five players, room for three: the first three registered are read at start and answered
// without storage, the others (and those registered since) still answered right, from the store.
TEST_P(NamesInMemory, APlayerPastTheCapIsAnsweredFromTheStore) {
    const char* players[] = {"Ali", "Bora", "Cem", "Derya", "Ece"};
    auto options = this->options("bounded");
    options.names_in_memory = 3;
    {
        const auto store = server::open_store(options);
        server::Board board(*store, 10);
        server::Commands registering(*store, board);
        for (int i = 0; i < 5; ++i) {
            ASSERT_EQ(registering
                          .handle(std::string("komut=veriguncelle&skorum=1&kid=") +
                                  std::to_string(i + 1) + "&isim=" + players[i])
                          .body,
                      "eklendi;");
        }
        server::Commands commands(*store, board, 3);
        for (int i = 0; i < 5; ++i) {
            const server::CheckName check{{players[i], server::name_key(players[i])}};
            EXPECT_EQ(commands.known_name(check).has_value(), i < 3) << players[i];
            EXPECT_EQ(commands.handle(std::string("komut=verisor&isim=") + players[i]).body,
                      std::string(players[i]) + ";");
        }
        EXPECT_EQ(commands.handle("komut=veriguncelle&skorum=1&isim=Fikret&kid=6").body,
                  "eklendi;");
        EXPECT_EQ(commands.handle("komut=verisor&isim=FIKRET").body, "Fikret;");
        EXPECT_EQ(commands.handle("komut=verisor&isim=Gul").body, "kayityok;");
    }
    // And so through a server started with the same bound.
    server::ScoreServer bounded(options);
    bounded.start();
    server_test::Poster poster(bounded.port());
    const struct {
        const char* asked;
        const char* answer;
    } checks[] = {{"ali", "Ali;"},
                  {"DERYA", "Derya;"},
                  {"ece", "Ece;"},
                  {"fikret", "Fikret;"},
                  {"gul", "kayityok;"}};
    for (const auto& c : checks) {
        EXPECT_EQ(poster.check(c.asked).body, c.answer) << c.asked;
    }
    ASSERT_EQ(poster.update("Gul", 7, 1).body, "eklendi;");
    EXPECT_EQ(poster.check("GUL").body, "Gul;");
}

INSTANTIATE_TEST_SUITE_P(Stores, NamesInMemory, server_test::all_stores(), server_test::store_name);

} // namespace
