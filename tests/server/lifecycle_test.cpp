// Starting and stopping servers: several per process, restarts on the same file, clear errors.

#include "server_fixture.h"

#include <fstream>

namespace {

using server_test::Poster;
using server_test::ServerTest;
using server_test::TempDir;

class Lifecycle : public ServerTest {};

// Birinci and İkinci tie at 100, so their order on the board depends on the stored order of
// arrival, not on the score alone.
TEST_F(Lifecycle, KeepsPlayersAcrossARestart) {
    ASSERT_EQ(client().update("Birinci", 1, 100).status, 200);
    ASSERT_EQ(client().update("İkinci", 2, 100).status, 200);
    ASSERT_EQ(client().add("Üçüncü", 3, 50).status, 200);
    const std::string board = client().board().body;

    restart();
    EXPECT_EQ(client().board().body, board);
    EXPECT_EQ(client().check("birinci").body, "Birinci;");
    // İkinci was registered with number 2, so number 1 is turned away even with a higher score:
    // the pairing of name and number has to come back from the file.
    EXPECT_EQ(client().update("İkinci", 1, 500).status, 403);
    // The order of arrival survives too: a new equal score goes behind the stored ones.
    ASSERT_EQ(client().update("Dördüncü", 4, 100).status, 200);
    EXPECT_EQ(client().board().body, "1. Birinci 100;2. İkinci 100;3. Dördüncü 100;4. Üçüncü 50;");
}

TEST_F(Lifecycle, ServersInOneProcessAreIndependent) {
    // Declared before the server that uses it, so it is destroyed after that server.
    TempDir other_dir;
    server::ScoreServer other(server_test::test_options(other_dir));
    other.start();
    ASSERT_NE(other.port(), server().port());

    ASSERT_EQ(client().add("Ali", 1).status, 200);
    EXPECT_EQ(Poster(other.port()).check("Ali").body, "kayityok;");
    other.stop();
    EXPECT_EQ(other.port(), 0);
    EXPECT_EQ(client().check("Ali").body, "Ali;");
}

TEST_F(Lifecycle, StopIsIdempotentAndStartMayFollow) {
    // Taken before stop(), because a stopped server reports port 0.
    const int old_port = server().port();
    server().stop();
    server().stop();
    EXPECT_FALSE(server().running());
    // Status 0 is no HTTP status: nothing answered on the old port.
    EXPECT_EQ(Poster(old_port).board().status, 0);

    server().start();
    EXPECT_TRUE(server().running());
    EXPECT_EQ(Poster(server().port()).board().status, 200);
    // The port is read again here, since the second start may have been given another one than
    // old_port.
    EXPECT_EQ(server().endpoint_url(),
              "http://127.0.0.1:" + std::to_string(server().port()) + "/gamedata/veri.php");
}

// What the start line names: the address bound, not a fixed one. Another loopback address
// keeps the test off every other interface.
TEST_F(Lifecycle, SaysWhereItReallyListens) {
    EXPECT_EQ(server().listening_on(), "127.0.0.1:" + std::to_string(server().port()));
    TempDir other_dir;
    auto options = server_test::test_options(other_dir);
    options.listen_address = "127.0.0.2";
    server::ScoreServer elsewhere(options);
    elsewhere.start();
    EXPECT_EQ(elsewhere.listening_on(), "127.0.0.2:" + std::to_string(elsewhere.port()));
    EXPECT_EQ(elsewhere.endpoint_url(),
              "http://127.0.0.2:" + std::to_string(elsewhere.port()) + "/gamedata/veri.php");
    elsewhere.stop();
    EXPECT_EQ(elsewhere.listening_on(), "");
}

TEST_F(Lifecycle, StartReportsWhatIsWrong) {
    // The temporary stream is closed at the end of this statement, so the text is in the file
    // before a server opens it.
    std::ofstream(dir().file("not-a-database")) << "this is not SQLite, just text, long enough "
                                                   "to fill the header that SQLite reads first";
    // A database file of its own leaves the port as the one thing that can fail.
    server::Options taken_port = server_test::test_options(dir(), "taken.db");
    taken_port.port = server().port();

    // Each case spoils one setting of otherwise working options; message is a part of the error
    // text, not the whole of it.
    const struct {
        std::string what;
        server::Options options;
        std::string message;
    } cases[] = {
        {"port in use", taken_port, "cannot listen on 127.0.0.1 port"},
        {"no database",
         [&] {
             auto o = server_test::test_options(dir());
             o.db_path.clear();
             return o;
         }(),
         "no database file given"},
        {"database folder missing", server_test::test_options(dir(), "missing/scores.db"),
         "cannot open database"},
        {"not a database", server_test::test_options(dir(), "not-a-database"), "not a database"},
        {"certificate missing",
         [&] {
             // Both paths are set, so the start gets past the check for a complete pair and fails
             // on loading the files.
             auto o = server_test::test_options(dir(), "tls.db");
             o.tls_cert_path = dir().file("missing.pem");
             o.tls_key_path = dir().file("missing.key");
             return o;
         }(),
         "cannot load TLS certificate"},
        {"key without certificate",
         [&] {
             // This key file is missing as well, yet the expected message is about the pair, so
             // that check has to come before the loading.
             auto o = server_test::test_options(dir(), "tls.db");
             o.tls_key_path = dir().file("missing.key");
             return o;
         }(),
         "TLS needs both"},
        {"board size",
         [&] {
             auto o = server_test::test_options(dir(), "board.db");
             o.board_size = 0;
             return o;
         }(),
         "board size"},
    };
    for (const auto& c : cases) {
        // Built outside the try block: the constructor has to accept bad options and leave the
        // complaint to start().
        server::ScoreServer bad(c.options);
        try {
            bad.start();
            // Not fatal, so the remaining cases still run.
            ADD_FAILURE() << c.what << ": started";
        } catch (const server::StartError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << c.what << ": " << e.what();
        }
        EXPECT_FALSE(bad.running()) << c.what;
    }
    // The running server was not disturbed.
    EXPECT_EQ(client().board().status, 200);
}

} // namespace
