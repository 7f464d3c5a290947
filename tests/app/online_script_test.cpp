// Scripted headless runs of the menu against the score server: voxelhammer-server started by the
// test on a free loopback port, or the game's embedded default. Replies arrive while frames run,
// so the scripts run generously many (cheap) frames after each request.
#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/net/http_client.h"
#include "support/run_process.h"
#include "support/temp_dir.h"

using testing_support::built_program;
using testing_support::TempDir;

namespace {

// voxelhammer-server on 127.0.0.1 and the port it picked, stopped with SIGTERM at the end.
class ServerProcess {
public:
    // Starts the server in a child process and blocks until it has printed its first line, which
    // is read as the port it picked. Port 0 on the command line asks for a free one. If the child
    // ends without printing, the line stays empty and the port is 0.
    explicit ServerProcess(const std::filesystem::path& db) {
        int out[2];
        if (pipe(out) != 0)
            throw std::runtime_error("pipe");
        pid_ = fork();
        if (pid_ == 0) {
            // The server's standard output becomes the pipe. Both original descriptors are closed
            // afterwards, so the copy on standard output is the one the child keeps.
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            std::string program = built_program("server/voxelhammer-server").string();
            std::string db_path = db.string();
            execl(program.c_str(), program.c_str(), "--port", "0", "--db", db_path.c_str(),
                  static_cast<char*>(nullptr));
            // Reached only when execl fails. _exit skips the exit handlers and the unflushed
            // output buffers that the child copied from the test process; a plain exit would run
            // them a second time.
            _exit(127);
        }
        // The parent has to drop its own write end: read reports the end of the pipe only once no
        // writer is left, so without this a child that died early would leave the loop below
        // waiting for ever.
        close(out[1]);
        std::string line;
        char c = 0;
        // One byte at a time up to the newline: "40123\n" gives port 40123.
        while (read(out[0], &c, 1) == 1 && c != '\n')
            line += c;
        close(out[0]);
        port_ = std::atoi(line.c_str());
    }
    ~ServerProcess() {
        // SIGTERM asks the server to stop, and waitpid then holds the destructor until it has
        // exited and leaves no zombie behind.
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    int port() const { return port_; }
    std::string url() const {
        return "http://127.0.0.1:" + std::to_string(port_) + "/gamedata/veri.php";
    }

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

// One finished run. The store dump comes last, so a test that prints twice expects three lines;
// with no lines at all, store() gives a null value.
struct ScriptRun {
    testing_support::ProcessResult result;
    std::vector<nlohmann::json> lines; // the script's JSON lines, then the store
    nlohmann::json store() const { return lines.empty() ? nlohmann::json() : lines.back(); }
};

// Runs until every reply has arrived and been handed back.
const char* const kSettle = "settle\n";

ScriptRun run_script(const TempDir& dir, const std::string& data, const std::string& script,
                     const std::string& server_url) {
    dir.write("script.vhs", script);
    // --developer: one case sets the score with the settings screen's score tools.
    std::vector<std::string> extra{
        "--config", (dir / "none.toml").string(), "--dump-store", "--seed", "5", "--developer"};
    if (!server_url.empty()) {
        extra.push_back("--server-url");
        extra.push_back(server_url);
    }
    ScriptRun r{testing_support::run_game_script(dir / "script.vhs", dir / data, extra), {}};
    r.lines = r.result.json_lines();
    return r;
}

// Builds the script for a first start: play, type the name, confirm, wait for the replies, then
// print the scene as one line. The quotes keep a name with a space, such as "Şule Öz", in one
// piece; the name itself goes in unescaped.
std::string register_from_play(const std::string& name) {
    return std::string("frames 1\nclick Canvas/PlayButton\ntype Canvas/NamePanel/NameInput \"") +
           name + "\"\nclick Canvas/NamePanel/ConfirmButton\n" + kSettle + "print scene\n";
}

// The board as the server gives it, asked directly.
std::string board_of(const std::string& url) {
    // No game is running here to drive the client, so the loop pumps it by hand. The sleeps bound
    // the wait: 50000 turns of 200 microseconds are about 10 seconds.
    engine::HttpClient client;
    engine::HttpRequest r = client.post_form(url, {{"komut", "vericekme"}});
    for (int i = 0; i < 50000 && !r.done(); ++i) {
        client.pump();
        usleep(200);
    }
    return r.response().body;
}

class OnlineScript : public ::testing::Test {
protected:
    OnlineScript() { dir.write("none.toml", ""); } // no player's config file gets in
    // Declared before the server, whose database path is built from it. Members are destroyed in
    // reverse order, so the server has stopped before the folder object goes.
    TempDir dir;
    ServerProcess server{dir / "scores.db"};
};

} // namespace

TEST_F(OnlineScript, AFirstRunRegistersFromThePlayButtonAddsARecordAndAsksForLevelOne) {
    // A port of 0 means the server never reported one, and the rest of the test would fail for the
    // wrong reason.
    ASSERT_GT(server.port(), 0);
    ScriptRun r = run_script(dir, "player", register_from_play("Şule Öz"), server.url());
    ASSERT_EQ(r.result.status, 0) << r.result.out << r.result.err;
    ASSERT_EQ(r.lines.size(), 2u) << r.result.out;
    EXPECT_EQ(r.lines[0], (nlohmann::json{{"scene", 1}}));
    EXPECT_EQ(r.store()["oyuncu"]["value"], "Şule Öz");
    EXPECT_EQ(r.store()["mevcut_bolum"]["value"], 1);
    EXPECT_EQ(board_of(server.url()), "1. Şule Öz 1;") << "one veriekle with the score 1";
}

TEST_F(OnlineScript, TheBoardFillsWithTheReportedScore) {
    // Registers in the same data folder that the next run uses, so that run starts with a stored
    // name.
    ASSERT_EQ(run_script(dir, "player", register_from_play("Ali"), server.url()).result.status, 0);
    // The next start reports the stored score; then the board is opened.
    ScriptRun r =
        run_script(dir, "player",
                   std::string("store int puan 777\n") + kSettle + "click Canvas/BoardButton\n" +
                       kSettle + "print Canvas/BoardPanel/Line1\nprint Canvas/BoardPanel/Line2\n",
                   server.url());
    ASSERT_EQ(r.result.status, 0) << r.result.out << r.result.err;
    // Two printed labels and the store. The empty second line shows that 777 replaced the score of
    // 1 from registering instead of adding a second record.
    ASSERT_EQ(r.lines.size(), 3u) << r.result.out;
    EXPECT_EQ(r.lines[0]["text"], "1. Ali 777");
    EXPECT_EQ(r.lines[1]["text"], "");
}

TEST_F(OnlineScript, ATakenNameInAnotherLetterCaseShowsTheYellowMessageAndStoresNothing) {
    // The two runs use different data folders but one server: the second player has no stored
    // name, yet meets the first one's record. Only u, l, e and z differ in case, as Ş and Ö are
    // capitals in both spellings.
    ASSERT_EQ(run_script(dir, "first", register_from_play("Şule Öz"), server.url()).result.status,
              0);
    ScriptRun r = run_script(dir, "second",
                             std::string("frames 1\nclick Canvas/NameButton\n"
                                         "type Canvas/NamePanel/NameInput \"ŞULE ÖZ\"\n"
                                         "click Canvas/NamePanel/ConfirmButton\n") +
                                 kSettle + "print Canvas/NamePanel/Status\nprint scene\n",
                             server.url());
    ASSERT_EQ(r.result.status, 0) << r.result.out << r.result.err;
    ASSERT_EQ(r.lines.size(), 3u) << r.result.out;
    EXPECT_EQ(r.lines[0]["text"], "Bu isim kullanılıyor. Lütfen başka bir isim yazınız!");
    EXPECT_EQ(r.lines[0]["color"], (nlohmann::json{1.0, 0.921569, 0.015686, 1.0}));
    EXPECT_EQ(r.lines[1], (nlohmann::json{{"scene", 0}}));
    EXPECT_FALSE(r.store().contains("oyuncu"));
    // The refused name must not have reached the board either.
    EXPECT_EQ(board_of(server.url()), "1. Şule Öz 1;");
}

TEST_F(OnlineScript, TheEmbeddedDefaultNeedsNoSetUp) {
    ScriptRun first = run_script(dir, "embedded", register_from_play("Ece"), "");
    ASSERT_EQ(first.result.status, 0) << first.result.out << first.result.err;
    ASSERT_FALSE(first.lines.empty());
    EXPECT_EQ(first.lines[0], (nlohmann::json{{"scene", 1}}));
    // The embedded server keeps its records in the player's data folder, not in the fixture's
    // database at the top of dir.
    EXPECT_TRUE(std::filesystem::exists(dir / "embedded/scores.db"));
    // A later run finds the record in the same data folder.
    ScriptRun second = run_script(dir, "embedded",
                                  std::string("frames 1\nclick Canvas/BoardButton\n") + kSettle +
                                      "print Canvas/BoardPanel/Line1\n",
                                  "embedded");
    ASSERT_EQ(second.result.status, 0) << second.result.out << second.result.err;
    ASSERT_FALSE(second.lines.empty());
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // the line begins with this text. The score after the name is left open.
    EXPECT_EQ(second.lines[0]["text"].get<std::string>().rfind("1. Ece ", 0), 0u)
        << second.lines[0];
}

TEST_F(OnlineScript, WithNoServerANewPlayerPlaysAndTheNameWaitsAsPending) {
    ScriptRun r = run_script(dir, "player", register_from_play("Ali"),
                             "http://127.0.0.1:1/gamedata/veri.php");
    ASSERT_EQ(r.result.status, 0) << r.result.out << r.result.err;
    ASSERT_EQ(r.lines.size(), 2u) << r.result.out;
    EXPECT_EQ(r.lines[0], (nlohmann::json{{"scene", 1}})) << "offline play into level 1";
    EXPECT_FALSE(r.store().contains("oyuncu")) << "not a confirmed registration";
    EXPECT_EQ(r.store()["vh.pending_name"]["value"], "Ali");
}

TEST_F(OnlineScript, ARegisteredPlayerPlaysFromTheMenuThroughLevelOnesPortalAndReportsOnLeaving) {
    // Registers first, so that the play button in the longer script leads straight to the level
    // instead of the name panel.
    ASSERT_EQ(run_script(dir, "player", register_from_play("Ali"), server.url()).result.status, 0);
    // The score from the settings screen, back to the menu, play: level 1 with its portal open.
    // Then round the chest and north to the portal, into level 2, and out by its exit button.
    std::string script = "scene 6\nframes 1\ntype ayardegis.yazi 60000\nclick Canvas/ScoreButton\n"
                         "click Canvas/BackButton\nframes 1\n" +
                         std::string(kSettle) +
                         "click Canvas/PlayButton\nframes 2\nprint scene\nprint Portal\n"
                         "key down d\nwait 0.3\nkey up d\nkey down w\nwait 1.6\nkey up w\n"
                         "key down a\nwait 0.3\nkey up a\nkey down w\nwait 14\nkey up w\n"
                         "print scene\nclick Canvas/ExitButton\n" +
                         kSettle + "print scene\n";
    // On the walk, 0.3 seconds of d and later 0.3 seconds of a cancel out, which brings the player
    // back to the starting line once past the chest. The last w is held long enough to enter the
    // portal.
    ScriptRun r = run_script(dir, "player", script, server.url());
    ASSERT_EQ(r.result.status, 0) << r.result.out << r.result.err;
    ASSERT_EQ(r.lines.size(), 5u) << r.result.out;
    EXPECT_EQ(r.lines[0], (nlohmann::json{{"scene", 1}})) << "the play button leads to level 1";
    EXPECT_EQ(r.lines[1]["active"], true) << "60000 points open the portal";
    EXPECT_EQ(r.lines[2], (nlohmann::json{{"scene", 2}})) << "through the portal to level 2";
    EXPECT_EQ(r.lines[3], (nlohmann::json{{"scene", 0}})) << "the exit button leads home";
    // Going home does not reset the level: the store keeps the 2 reached through the portal.
    EXPECT_EQ(r.store()["mevcut_bolum"]["value"], 2);
    // Stars on the way add to the 60000; leaving reports the score as it stands.
    int score = r.store()["puan"]["value"].get<int>();
    EXPECT_GE(score, 60000);
    // The expected line uses the stored score, since the number of stars picked up on the way is
    // not fixed here.
    EXPECT_EQ(board_of(server.url()), "1. Ali " + std::to_string(score) + ";");
}
