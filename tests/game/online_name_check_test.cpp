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

using namespace online_test;

namespace {

// Types names into the menu's name panel and checks how the server's reply changes the status
// line, the store, the panel and the scene. A reply is cut at its semicolons and the pieces before
// the last one are worked through in order, so several can act on one check. The server's
// behaviour is set before the click that sends the request, and frames must run until the reply is
// handed back before results are read. Tests with a server that never answers count requests or
// frames instead of settling.
const char* const kTaken = "Bu isim kullanılıyor. Lütfen başka bir isim yazınız!";
const char* const kRegistered = "Başarılı";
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

TEST_F(NameCheck, SendsTheTypedNameUnchanged) {
    // An empty reply neither registers nor refuses the name, so the panel stays open for the next
    // one in the loop.
    server.reply(200, "");
    game.open(0);
    game.click(kNameButton);
    for (const std::string name : {"  Şule Öz ", "", "a&b=c;d"}) {
        check(name);
        auto got = server.received();
        ASSERT_FALSE(got.empty());
        // The check has settled and no other request is under way, so the last one received
        // belongs to this name.
        EXPECT_EQ(got.back().form, (protocol::Form{{"komut", "verisor"}, {"isim", name}}));
    }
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
    // Begins with a piece that would register the name, so an unchanged status shows that no part
    // of an oversized reply is used. The body is 9 + 1048576 bytes long.
    const std::string big = "kayityok;" + std::string(size_t(1) << 20, 'x');
    // The last matching piece decides the status, but a registration is not taken back. For
    // "kayityok;ALI;" with "ali" typed, the first piece stores the name and closes the panel; the
    // second matches whatever the case of its letters and sets the taken text. In "x;Ali" just "x"
    // is examined, because "Ali" follows the last semicolon.
    const Case cases[] = {
        {"free", 200, "kayityok;", "Ali", kRegistered, true},
        {"taken in another case", 200, "ALI;", "ali", kTaken, false},
        {"taken, then free", 200, "ALI;kayityok;", "ali", kRegistered, true},
        {"free, then taken", 200, "kayityok;ALI;", "ali", kTaken, true},
        {"no semicolon", 200, "kayityok", "Ali", "", false},
        {"empty body", 200, "", "Ali", "", false},
        {"only the piece after the last ';' matches", 200, "x;Ali", "Ali", "", false},
        {"error status with a body", 500, "kayityok;", "Ali", kRegistered, true},
        {"error status, taken", 403, "Ali;", "ALI", kTaken, false},
        {"oversized", 200, big, "Ali", "", false},
        {"an empty name is not refused", 200, "kayityok;", "", kRegistered, true},
        {"other pieces are ignored", 200, ";Veli;kayit yok;", "Ali", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A name left by an earlier case would spoil the check on the store and make the next
        // opening send a score update.
        game.store().delete_all();
        server.reply(c.status, c.body);
        // Reopening brings back the scene's own status text and closed panel, which the cases
        // expecting "" rely on.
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
        // The panel closes on registration, even when a later piece then reports the name as
        // taken.
        EXPECT_EQ(game.object(kNamePanel).active_self(), !c.registered);
        EXPECT_EQ(game.scene(), 0) << "no play pressed: no level";
        EXPECT_EQ(sent("veriekle"), 0u);
    }
}

TEST_F(NameCheck, ARegistrationAfterPlayAddsARecordAndContinuesIntoLevelOne) {
    // Answers by command: just the name check is told that the name is free, and the record that
    // follows gets an empty body.
    server.answer([](const net_test::Received& r, httplib::Response& res) {
        res.set_content(r.form[0].value == "verisor" ? "kayityok;" : "", "text/plain");
    });
    game.store().set_int("kid", 31);
    game.store().set_int("mevcut_bolum", 3);
    game.open(0);
    // With no name stored, play opens the name panel and sets oyundan, which is what makes the
    // registration go on into a level. Opening the panel with the name button would leave the game
    // in the menu.
    game.click(kPlay);
    check("Yeni Oyuncu");
    EXPECT_EQ(game.scene(), 1) << "level 1, not the stored level";
    EXPECT_EQ(game.store().get_text("oyuncu"), "Yeni Oyuncu");
    auto got = server.received();
    // The name check comes first and the record second, since the record is sent while the check's
    // reply is being handled.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].form,
              (protocol::Form{
                  {"komut", "veriekle"}, {"skorum", "1"}, {"isim", "Yeni Oyuncu"}, {"kid", "31"}}));
}

TEST_F(NameCheck, ARefusedConnectionChangesNothingAndThePanelStaysOpen) {
    // A game of its own is needed because the fixture's one points at a live server; for the same
    // reason the steps are written out instead of calling check().
    Game offline(net_test::refused_url());
    offline.open(0);
    offline.click(kPlay);
    offline.object(kNameInput).get_component<engine::InputField>()->text = "Ali";
    offline.click(kConfirm);
    offline.settle();
    EXPECT_EQ(offline.text(kStatus), "");
    EXPECT_FALSE(offline.store().has("oyuncu"));
    EXPECT_TRUE(offline.object(kNamePanel).active_self());
    EXPECT_EQ(offline.scene(), 0);
    // A failed request is handled like an empty body, which is cut into one empty piece and
    // matches nothing.
    EXPECT_EQ(offline.menu().gelen_sorgu, (std::vector<std::string>{""}));
    EXPECT_TRUE(offline.log.empty()) << "network failures are not reported";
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

TEST_F(NameCheck, EachConfirmIsItsOwnRoutine) {
    // Ali's answer waits for Veli's request, so both routines are still waiting after the clicks
    // however the machine schedules the server.
    auto veli_asked = std::make_shared<std::atomic<bool>>(false);
    server.answer([veli_asked](const net_test::Received& r, httplib::Response& res) {
        bool ali = r.form[1].value == "Ali";
        if (!ali)
            veli_asked->store(true);
        // The time limit lets the server thread finish even if Veli's request never arrives.
        auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (ali && !veli_asked->load() && std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Ali is told the name is taken and Veli that it is free, so the replies have opposite
        // effects and a mix-up between the two routines would show in the store.
        res.set_content(ali ? "Ali;" : "kayityok;", "text/plain");
    });
    game.open(0);
    game.click(kNameButton);
    auto* input = game.object(kNameInput).get_component<engine::InputField>();
    input->text = "Ali";
    game.click(kConfirm);
    input->text = "Veli";
    game.click(kConfirm);
    // Both clicks have run their frames, but Ali's reply is held back and the routine for Veli has
    // not been resumed yet.
    EXPECT_EQ(game.menu().routines_waiting(), 2u);
    game.settle();
    EXPECT_EQ(game.store().get_text("oyuncu"), "Veli");
    EXPECT_EQ(game.menu().routines_waiting(), 0u);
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
