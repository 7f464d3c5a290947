// Names found registered are answered from memory: still the stored letters, never a stale
// "free", and the memory bounded.

#include "server_fixture.h"

#include "server/rules/board.h"
#include "server/rules/name_cache.h"
#include "server/rules/score_commands.h"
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

} // namespace
