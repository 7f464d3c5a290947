// What every store means, through the server: names as players read them, the test console's
// writes without a "kid", and players kept across a restart. Each case runs on SQLite and on
// PostgreSQL.

#include "server_fixture.h"

namespace {

using server_test::Answer;
using server_test::StoreServerTest;

class StoreRules : public StoreServerTest {
protected:
    // The console's form: no "kid".
    Answer console(const std::string& komut, const std::string& name, int score) {
        return client().post({{"komut", komut}, {"skorum", std::to_string(score)}, {"isim", name}});
    }
};

TEST_P(StoreRules, TurkishIsAreOneLetter) {
    EXPECT_EQ(client().add("Ayşe Işık", 1).body, "eklendi;");
    for (const std::string other : {"ayşe ışık", "AYŞE IŞIK", "AYŞE İŞİK", "ayşe işik"}) {
        EXPECT_EQ(client().add(other, 2).body, "kayitli;") << other;
        EXPECT_EQ(client().update(other, 2, 50).status, 403) << other;
        EXPECT_EQ(client().check(other).body, "Ayşe Işık;") << other;
    }
    EXPECT_EQ(client().update("AYŞE IŞIK", 1, 70).body, "guncellendi;");
    EXPECT_EQ(client().board().body, "1. Ayşe Işık 70;");
}

TEST_P(StoreRules, InvisibleCharactersAreRefusedAndStoreNothing) {
    ASSERT_EQ(client().add("Ali", 1).status, 200);
    for (const std::string name : {"Ali\u200B", "\u202EilA", "\u3164", "A\u00ADli"}) {
        for (const Answer& a :
             {client().add(name, 2), client().update(name, 2, 9), client().check(name)}) {
            EXPECT_EQ(a.status, 400) << name;
            EXPECT_EQ(a.body.find(';'), std::string::npos) << name;
        }
    }
    EXPECT_EQ(client().board().body, "1. Ali 1;");
}

TEST_P(StoreRules, WhiteSpaceAtTheEndsOrDoubledMakesNoNewName) {
    EXPECT_EQ(client().add("Ali Veli", 1, 10).body, "eklendi;");
    for (const std::string other :
         {" Ali Veli", "Ali Veli ", "Ali  Veli", "\u3000ali\u00A0veli\u2003"}) {
        EXPECT_EQ(client().add(other, 2).body, "kayitli;") << other;
        EXPECT_EQ(client().update(other, 2, 50).status, 403) << other;
        EXPECT_EQ(client().check(other).body, "Ali Veli;") << other;
    }
    EXPECT_EQ(client().update(" Ali  Veli ", 1, 70).body, "guncellendi;");
    EXPECT_EQ(client().board().body, "1. Ali Veli 70;");
    for (const std::string blank : {"Ali\u2800", "\u2800"}) {
        EXPECT_EQ(client().add(blank, 3).status, 400) << blank;
    }
    EXPECT_EQ(client().board().body, "1. Ali Veli 70;");
}

TEST_P(StoreRules, ConsoleWritesNeedANameWithoutAKid) {
    // The console's own names are registered without a player number and stay its own.
    EXPECT_EQ(console("veriekle", "zuvankow", 1).body, "eklendi;");
    EXPECT_EQ(console("veriekle", "zuvankow", 1).body, "kayitli;");
    EXPECT_EQ(console("veriguncelle", "zuvanko", 2000).body, "eklendi;");
    EXPECT_EQ(console("veriguncelle", "ZUVANKO", 2500).body, "guncellendi;");
    // A player number cannot take a console name over.
    EXPECT_EQ(client().update("zuvanko", 5, 9999).status, 403);
    EXPECT_EQ(client().add("zuvanko", 5).body, "kayitli;");

    // A name bound to a player number refuses writes without one.
    ASSERT_EQ(client().update("Ali", 7, 300).status, 200);
    const Answer update = console("veriguncelle", "ali", 5);
    EXPECT_EQ(update.status, 403);
    EXPECT_EQ(update.body, "isim belongs to a kid");
    EXPECT_EQ(console("veriekle", "ALI", 5).status, 403);
    EXPECT_EQ(client().board().body, "1. zuvanko 2500;2. Ali 300;3. zuvankow 1;");
}

TEST_P(StoreRules, PlayersSurviveARestart) {
    ASSERT_EQ(client().update("Birinci", 1, 100).status, 200);
    ASSERT_EQ(console("veriguncelle", "zuvanko", 100).status, 200);
    ASSERT_EQ(client().add("Üçüncü", 3, 50).status, 200);
    const std::string board = client().board().body;
    restart();
    EXPECT_EQ(client().board().body, board);
    EXPECT_EQ(client().update("birinci", 2, 1).status, 403);
    EXPECT_EQ(console("veriguncelle", "birinci", 1).status, 403);
    EXPECT_EQ(console("veriguncelle", "zuvanko", 100).body, "guncellendi;");
    ASSERT_EQ(client().update("Dördüncü", 4, 100).status, 200);
    EXPECT_EQ(client().board().body, "1. Birinci 100;2. zuvanko 100;3. Dördüncü 100;4. Üçüncü 50;");
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreRules, server_test::all_stores(), server_test::store_name);

} // namespace
