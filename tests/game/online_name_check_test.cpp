// The name check and the leaderboard against a loopback server of the test's own that answers
// as the test says: right, wrong, oversized, refused, or never.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "engine/net_test_server.h"
#include "online_fixture.h"
#include "protocol/reply.h"
#include "support/temp_dir.h"

using namespace online_test;

namespace {

const char* const kTaken = "Bu isim kullanılıyor. Lütfen başka bir isim yazınız!";
const char* const kRegistered = "Başarılı";
const char* const kBusy = "Kayıt yapılamadı: sunucu çok yoğun, biraz sonra yeniden dene";
const char* const kPending = "Sunucuya ulaşılamadı: isim, sunucu yanıt verince kaydedilecek";
const engine::Color kYellow{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
const engine::Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};

class NameCheck : public ::testing::Test {
protected:
    // Declared before the game, which needs its address when it is built and is destroyed first.
    net_test::TestServer server;
    Game game{server.url()};

    // Types `name`, confirms, and waits for the reply to be handled.
    void check(const std::string& name) {
        // Needs the menu scene open and a server that answers or refuses; with a hanging one the
        // wait would run to the frame cap and fail.
        game.object(kNameInput).get_component<engine::InputField>()->text = name;
        game.click(kConfirm);
        game.settle();
    }
    // Counts over the server's whole life, so in a test with several cases the earlier ones are
    // included.
    size_t sent(const std::string& command) {
        size_t n = 0;
        for (const auto& r : server.received())
            n += !r.form.empty() && r.form[0].value == command;
        return n;
    }
    engine::Label& status() { return *game.object(kStatus).get_component<engine::Label>(); }
};

} // namespace

TEST_F(NameCheck, SendsTheTypedNameWithoutTheBlanksAroundIt) {
    server.reply(200, "");
    game.open(0);
    game.click(kNameButton);
    const struct {
        const char* typed;
        const char* sent;
    } cases[] = {{"  Şule Öz ", "Şule Öz"},
                 {"", ""},
                 {" \t ", ""},
                 {"a&b=c;d", "a&b=c;d"},
                 {"Ali  Veli\n", "Ali  Veli"}};
    for (const auto& c : cases) {
        check(c.typed);
        auto got = server.received();
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(got.back().form, (protocol::Form{{"komut", "verisor"}, {"isim", c.sent}}));
    }
}

TEST_F(NameCheck, ReturnInTheNameFieldConfirmsIt) {
    server.reply(200, "kayityok;");
    game.open(0);
    game.click(kNameButton);
    auto* input = game.object(kNameInput).get_component<engine::InputField>();
    input->text = "Ali";
    ASSERT_TRUE(input->press_return());
    game.frames(1);
    game.settle();
    ASSERT_EQ(server.count(), 1u);
    EXPECT_EQ(server.received()[0].form, (protocol::Form{{"komut", "verisor"}, {"isim", "Ali"}}));
    EXPECT_EQ(game.store().get_text("oyuncu"), "Ali");
}

TEST_F(NameCheck, RepliesDecideTheStatusAndTheRegistration) {
    struct Case {
        const char* what;
        int status;
        std::string body;
        const char* typed;
        std::string shown; // status line afterwards ("" as the scene has it)
        bool registered;   // "oyuncu" holds the typed name
    };
    const std::string big = "kayityok;" + std::string(size_t(1) << 20, 'x');
    const Case cases[] = {
        {"free", 200, "kayityok;", "Ali", kRegistered, true},
        {"taken in another case", 200, "ALI;", "ali", kTaken, false},
        {"taken, then free", 200, "ALI;kayityok;", "ali", kRegistered, true},
        {"free, then taken", 200, "kayityok;ALI;", "ali", kTaken, true},
        {"no semicolon", 200, "kayityok", "Ali", "", false},
        {"empty body", 200, "", "Ali", "", false},
        {"only the piece after the last ';' matches", 200, "x;Ali", "Ali", "", false},
        {"a failing server's body registers nothing", 500, "kayityok;", "Ali",
         "Kayıt yapılamadı: sunucu hatası (500)", false},
        {"a busy server", 429, "too many requests", "Ali", kBusy, false},
        {"refused", 403, "", "Ali", "Kayıt yapılamadı: sunucu isteği reddetti (403)", false},
        {"error status, taken", 403, "Ali;", "ALI", kTaken, false},
        {"taken in capitals with the Turkish i's", 200, "Ece Şahin;", "ECE ŞAHİN", kTaken, false},
        {"taken, dotless and dotted i", 200, "Işık;", "işik", kTaken, false},
        {"taken, composed or not", 200, "Jos\xC3\xA9;", "JOSE\xCC\x81", kTaken, false},
        {"taken, inner white space as the server keys it", 200, "Ali  Veli;", "ali veli", kTaken,
         false},
        {"taken, an invisible character as the server keys it", 200, "Ali\u200B;", "ali", kTaken,
         false},
        {"oversized", 200, big, "Ali", "", false},
        {"an empty name is not refused", 200, "kayityok;", "", kRegistered, true},
        {"other pieces are ignored", 200, ";Veli;kayit yok;", "Ali", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game.store().delete_all();
        server.reply(c.status, c.body);
        game.open(0);
        game.click(kNameButton);
        check(c.typed);
        EXPECT_EQ(status().text, c.shown);
        if (c.shown == kTaken) {
            EXPECT_EQ(status().color, kYellow);
        } else if (c.shown == kRegistered) {
            EXPECT_EQ(status().color, kGreen);
        }
        EXPECT_EQ(game.store().has("oyuncu"), c.registered);
        if (c.registered) {
            EXPECT_EQ(game.store().get_text("oyuncu"), c.typed);
            EXPECT_EQ(game.text(kNameLabel), c.typed);
        }
        EXPECT_EQ(game.object(kNamePanel).active_self(), !c.registered);
        EXPECT_EQ(game.scene(), 0) << "no play pressed: no level";
        EXPECT_EQ(sent("veriekle"), 0u);
    }
}

TEST_F(NameCheck, ARegistrationAfterPlayAddsARecordAndContinuesIntoLevelOne) {
    server.answer([](const net_test::Received& r, httplib::Response& res) {
        res.set_content(r.form[0].value == "verisor" ? "kayityok;" : "eklendi;", "text/plain");
    });
    game.store().set_int("kid", 31);
    game.store().set_int("mevcut_bolum", 3);
    game.open(0);
    game.click(kPlay);
    check("Yeni Oyuncu");
    EXPECT_EQ(game.scene(), 1) << "level 1, not the stored level";
    EXPECT_EQ(game.store().get_text("oyuncu"), "Yeni Oyuncu");
    auto got = server.received();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].form,
              (protocol::Form{
                  {"komut", "veriekle"}, {"skorum", "1"}, {"isim", "Yeni Oyuncu"}, {"kid", "31"}}));
}

TEST_F(NameCheck, ARefusedRegistrationAfterPlayKeepsNothingAndSaysWhy) {
    struct Case {
        const char* what;
        int status;
        const char* body;
        std::string shown;
    };
    const Case cases[] = {
        {"busy", 429, "too many requests", kBusy},
        {"failing", 503, "", "Kayıt yapılamadı: sunucu hatası (503)"},
        {"taken since the check", 200, "kayitli;", kTaken},
        {"not the confirming reply", 200, "", "Kayıt yapılamadı: sunucunun yanıtı anlaşılamadı"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game.store().delete_all();
        server.answer([c](const net_test::Received& r, httplib::Response& res) {
            if (r.form[0].value == "verisor") {
                res.set_content("kayityok;", "text/plain");
                return;
            }
            res.status = c.status;
            res.set_content(c.body, "text/plain");
        });
        const size_t added_before = sent("veriekle");
        game.open(0);
        game.click(kPlay);
        check("Ali");
        EXPECT_EQ(sent("veriekle"), added_before + 1);
        EXPECT_EQ(status().text, c.shown);
        EXPECT_FALSE(game.store().has("oyuncu"));
        EXPECT_EQ(game.store().get_text(game::menu_kontroller::kPendingName), "");
        EXPECT_EQ(game.scene(), 0) << "no level for a refused registration";
        EXPECT_TRUE(game.object(kNamePanel).active_self());
    }
}

TEST_F(NameCheck, WithNoServerANewPlayerPlaysAndTheNameIsRegisteredWhenOneAnswers) {
    testing_support::TempDir dir;
    const auto file = dir / "settings.db";
    {
        Game offline(net_test::refused_url(), 7, file);
        offline.open(0);
        offline.click(kPlay);
        offline.object(kNameInput).get_component<engine::InputField>()->text = "Ali";
        offline.click(kConfirm);
        offline.settle();
        offline.frames(1);
        EXPECT_EQ(offline.scene(), 1) << "the player plays";
        EXPECT_FALSE(offline.store().has("oyuncu")) << "not a confirmed registration";
        EXPECT_EQ(offline.store().get_text(game::menu_kontroller::kPendingName), "Ali");
        EXPECT_TRUE(offline.log.empty()) << "network failures are not reported";
        // Back on the menu, still offline: play goes straight to the level.
        offline.open(0);
        offline.settle();
        EXPECT_EQ(offline.text(kNameLabel), "Ali");
        offline.click(kPlay);
        offline.frames(1);
        EXPECT_EQ(offline.scene(), 1);
    }
    server.reply(200, "kayityok;");
    Game online(server.url(), 7, file);
    online.open(0);
    online.settle();
    ASSERT_EQ(sent("verisor"), 1u) << "asked again when the menu starts";
    EXPECT_EQ(server.received()[0].form, (protocol::Form{{"komut", "verisor"}, {"isim", "Ali"}}));
    EXPECT_EQ(online.store().get_text("oyuncu"), "Ali");
    EXPECT_EQ(online.store().get_text(game::menu_kontroller::kPendingName), "");
    EXPECT_EQ(online.text(kNameLabel), "Ali");
}

TEST_F(NameCheck, APendingNameTakenMeanwhileIsDropped) {
    game.store().set_text(game::menu_kontroller::kPendingName, "Ali");
    server.reply(200, "ALI;");
    game.open(0);
    game.settle();
    EXPECT_FALSE(game.store().has("oyuncu"));
    EXPECT_EQ(game.store().get_text(game::menu_kontroller::kPendingName), "");
    EXPECT_EQ(game.text(kNameLabel), "");
    game.click(kPlay);
    EXPECT_TRUE(game.object(kNamePanel).active_self()) << "the player picks another name";
    EXPECT_EQ(status().text, kTaken);
}

TEST_F(NameCheck, ARequestThatIsNeverAnsweredEndsAtItsTimeoutAsAFailure) {
    server.hang();
    engine::EngineOptions o;
    o.config["server_url"] = server.url();
    o.http_timeout_ms = 200; // short, so the test is quick
    engine::Engine e(std::move(o));
    game::register_game_classes(e.classes());
    e.open_scene(0);
    e.frame();
    auto& menu = *e.scene().find_component<game::menu_kontroller>();
    menu.oynaBtn();
    menu.isimYazi->text = "Ali";
    menu.isimGiris();
    EXPECT_TRUE(menu.name_check_running());
    for (int i = 0; i < 50000 && e.http().in_flight() > 0; ++i) {
        e.frame();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_EQ(e.http().in_flight(), 0u) << "the request ended";
    e.frame();
    EXPECT_EQ(e.scene().build_index(), 1) << "resumed as a failed request: offline play";
    EXPECT_EQ(e.store().get_text(game::menu_kontroller::kPendingName), "Ali");
}

TEST_F(NameCheck, WhileAReplyNeverComesFramesKeepRunningAndTheMenuStaysUsable) {
    server.hang();
    game.open(0);
    game.click(kNameButton);
    game.object(kNameInput).get_component<engine::InputField>()->text = "Ali";
    game.click(kConfirm);
    // Waits until the request has really reached the server, so the frames counted next run while
    // its reply is outstanding.
    game.frames_until([&] { return server.count() == 1; });
    const uint64_t before = game.engine().frame_count();
    game.frames(5000);
    EXPECT_EQ(game.engine().frame_count(), before + 5000);
    EXPECT_EQ(game.menu().routines_waiting(), 1u);
    game.click("Canvas/NamePanel/CloseButton");
    EXPECT_FALSE(game.object(kNamePanel).active_self());
    game.open(6); // the routine ends with its scene, without resuming
    game.frames(10);
    EXPECT_EQ(game.scene(), 6);
}

TEST_F(NameCheck, AReplyForAMenuThatHasGoneIsDropped) {
    server.reply(200, "kayityok;");
    game.open(0);
    // Set so that a reply wrongly handled would store the name and load level 1. Ending in scene 6
    // with no name stored therefore shows that it was dropped.
    game.menu().oyundan = 1;
    game.menu().kayit_Cek("Ali");
    game.menu().prftemizle(); // the menu ends at the end of the next frame
    game.settle();
    EXPECT_EQ(game.scene(), 6);
    EXPECT_EQ(server.count(), 1u) << "the request went out and was not withdrawn";
    EXPECT_FALSE(game.store().has("oyuncu"));
}

TEST_F(NameCheck, ASecondConfirmWhileACheckRunsStartsNothing) {
    // Ali's answer waits until the test lets it go, so the check is still running at the
    // second click however the machine schedules the server.
    auto go = std::make_shared<std::atomic<bool>>(false);
    server.answer([go](const net_test::Received&, httplib::Response& res) {
        auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!go->load() && std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        res.set_content("kayityok;", "text/plain");
    });
    game.open(0);
    game.click(kNameButton);
    auto* input = game.object(kNameInput).get_component<engine::InputField>();
    input->text = "Ali";
    game.click(kConfirm);
    input->text = "Veli";
    for (int i = 0; i < 3; ++i)
        game.click(kConfirm);
    EXPECT_EQ(game.menu().routines_waiting(), 1u);
    go->store(true);
    game.settle();
    EXPECT_EQ(server.count(), 1u) << "one request for one check";
    EXPECT_EQ(game.store().get_text("oyuncu"), "Ali");
    EXPECT_EQ(game.menu().routines_waiting(), 0u);
    // Once it has ended, a confirm checks again.
    game.object(kNamePanel).set_active(true);
    check("Veli");
    EXPECT_EQ(server.count(), 2u);
    EXPECT_EQ(game.store().get_text("oyuncu"), "Veli");
}

TEST_F(NameCheck, TheLeaderboardFillsItsLabelsInOrderAsFarAsThereAreLabels) {
    struct Case {
        std::string body;
        size_t filled;
    };
    const Case cases[] = {{"1. a 30;2. b 20;3. c 10;", 3}, {"", 0}, {"no pieces", 0}, {"", 0}};
    std::string twelve;
    for (int i = 0; i < 12; ++i)
        twelve += "p" + std::to_string(i) + ";";
    std::vector<Case> all(std::begin(cases), std::end(cases));
    // Twelve pieces against ten labels: p0 to p9 are shown, and the other two, with the empty
    // piece after the last semicolon, are kept in gelen_veriler.
    all.push_back({twelve, 10});
    for (const Case& c : all) {
        SCOPED_TRACE(c.body);
        server.reply(200, c.body);
        game.open(0);
        // A marker text tells labels that were left alone from those that were written: with three
        // pieces shown, the fourth to tenth must still read "old" and not be blanked.
        for (int k = 0; k < 10; ++k)
            game.object(board_line(k)).get_component<engine::Label>()->text = "old";
        game.click(kBoardButton);
        game.settle();
        std::vector<std::string> pieces = protocol::cut_reply(c.body);
        EXPECT_EQ(game.menu().gelen_veriler, pieces);
        for (size_t k = 0; k < 10; ++k)
            EXPECT_EQ(game.text(board_line(int(k))), k < c.filled ? pieces[k] : "old") << k;
    }
}

TEST_F(NameCheck, AFailureWhileHandlingAReplyStillEndsTheRoutine) {
    server.reply(200, "a;b;c;");
    game.open(0);
    // Piece "a" goes into the first label, then "b" meets the missing second one; the failure is
    // logged and "c" is never written.
    game.menu().textler[1] = nullptr;
    game.click(kBoardButton);
    game.settle();
    EXPECT_EQ(game.text(board_line(0)), "a");
    EXPECT_EQ(game.text(board_line(2)), "") << "the routine ended at the missing label";
    EXPECT_EQ(game.menu().routines_waiting(), 0u);
    ASSERT_FALSE(game.log.empty());
    EXPECT_NE(game.log.back().find("textler[1]"), std::string::npos) << game.log.back();
    // A second fetch meets the same missing label and must also end, leaving no routine waiting.
    game.click(kBoardButton);
    game.settle();
    EXPECT_EQ(game.menu().routines_waiting(), 0u);
}
