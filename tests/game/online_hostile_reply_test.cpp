// The name check against replies that repeat "kayityok" many times over, and against a store
// that refuses the name: the name is kept (or its loss shown) once, never once a piece.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/resource.h>

#include "engine/net_test_server.h"
#include "online_fixture.h"
#include "support/temp_dir.h"

using namespace online_test;

namespace {

const char* const kRegistered = "Başarılı";
const char* const kTaken = "Bu isim kullanılıyor. Lütfen başka bir isim yazınız!";
const char* const kNotSaved = "İlerleme kaydedilemiyor";

long peak_rss_kib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

size_t sent(const net_test::TestServer& server, const std::string& command) {
    size_t n = 0;
    for (const auto& r : server.received())
        n += !r.form.empty() && r.form[0].value == command;
    return n;
}

// Makes every later write of `key` to the settings file fail inside SQLite, as a full disk or a
// failing device would, through a second connection to the same file.
void refuse_writes_of(const std::filesystem::path& file, const std::string& key) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    std::string sql = "CREATE TRIGGER refuse BEFORE INSERT ON settings WHEN NEW.key = '" + key +
                      "' BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END;";
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << err;
    sqlite3_free(err);
    sqlite3_close(db);
}

} // namespace

TEST(HostileNameReply, AHundredThousandFreePiecesRegisterTheNameOnce) {
    std::string body;
    for (int i = 0; i < 100000; ++i)
        body += "kayityok;";
    net_test::TestServer server;
    server.answer([body](const net_test::Received& r, httplib::Response& res) {
        res.set_content(r.form[0].value == "verisor" ? body : "eklendi;", "text/plain");
    });
    Game game(server.url());
    game.open(0);
    game.click(kPlay);
    game.object(kNameInput).get_component<engine::InputField>()->text = "Zeynep";
    const long rss_before = peak_rss_kib();
    game.click(kConfirm);
    game.settle();
    EXPECT_EQ(game.scene(), 1);
    EXPECT_EQ(game.store().get_text("oyuncu"), "Zeynep");
    EXPECT_EQ(sent(server, "verisor"), 1u);
    EXPECT_EQ(sent(server, "veriekle"), 1u) << "one record, however often the reply says free";
    EXPECT_EQ(server.count(), 2u);
    // The reply is 900 KB; its pieces and one copy of them stay well under this.
    EXPECT_LT(peak_rss_kib() - rss_before, 64 * 1024) << "KiB";
}

TEST(HostileNameReply, LaterPiecesStillSetTheStatusLineInTheirOrder) {
    net_test::TestServer server;
    server.reply(200, "kayityok;ali;kayityok;ALI;");
    Game game(server.url());
    game.open(0);
    game.click(kNameButton);
    game.object(kNameInput).get_component<engine::InputField>()->text = "Ali";
    game.click(kConfirm);
    game.settle();
    EXPECT_EQ(game.text(kStatus), kTaken) << "the last matching piece decides";
    server.reply(200, "ALI;kayityok;ali;kayityok;");
    game.click(kNameButton); // the registration closed the panel
    game.click(kConfirm);
    game.settle();
    EXPECT_EQ(game.text(kStatus), kRegistered);
    EXPECT_EQ(game.store().get_text("oyuncu"), "Ali");
}

TEST(HostileNameReply, ANameTheStoreRefusesIsShownAsNotSavedAndTheGameDoesNotGoOn) {
    testing_support::TempDir dir;
    const auto file = dir / "settings.db";
    net_test::TestServer server;
    server.answer([](const net_test::Received& r, httplib::Response& res) {
        res.set_content(r.form[0].value == "verisor" ? "kayityok;kayityok;" : "eklendi;",
                        "text/plain");
    });
    Game game(server.url(), 7, file);
    game.open(0);
    refuse_writes_of(file, "oyuncu");
    ::testing::internal::CaptureStderr();
    game.click(kPlay);
    game.object(kNameInput).get_component<engine::InputField>()->text = "Zeynep";
    game.click(kConfirm);
    game.settle();
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(game.text(kStatus), kNotSaved);
    EXPECT_EQ(game.object(kStatus).get_component<engine::Label>()->color,
              engine::Color(1, 0, 0, 1));
    EXPECT_FALSE(game.store().has("oyuncu"));
    EXPECT_NE(game.text(kNameLabel), "Zeynep");
    EXPECT_TRUE(game.object(kNamePanel).active_self()) << "open for another try";
    // The name is kept only once the server confirmed its record, so the record went first, and
    // under the typed name, never an empty one.
    ASSERT_EQ(sent(server, "veriekle"), 1u);
    for (const auto& r : server.received()) {
        if (r.form[0].value == "veriekle") {
            EXPECT_EQ(r.form[2].value, "Zeynep");
        }
    }
    EXPECT_EQ(game.scene(), 0) << "level 1 does not open";
    EXPECT_NE(err.find("could not store \"oyuncu\""), std::string::npos) << err;
}
