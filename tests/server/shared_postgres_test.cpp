// Several servers on one PostgreSQL database answer as one: a name claimed through both at once has
// one owner, each server's board shows the other's writes at once, and killing one server under
// write load loses no write it acknowledged.

#include "server_fixture.h"

#include "protocol/reply.h"
#include "server/rules/name_key.h"
#include "server/store/postgres_store.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <thread>
#include <tuple>
#include <vector>

// Passed to posix_spawn so that the child gets this process's environment; POSIX leaves the
// declaration to the program.
extern char** environ;

namespace {

using server_test::Answer;
using server_test::Poster;

class SharedPostgres : public ::testing::Test {
protected:
    void SetUp() override {
        if (server_test::postgres_url().empty()) {
            GTEST_SKIP() << server_test::no_postgres;
        }
        // Comes after the skip check because url() connects to the PostgreSQL server to create the
        // schema.
        url_ = schemas_.url("shared");
    }

    server::Options options() {
        auto o = server_test::test_options(dir_);
        o.db_path = url_;
        o.threads = 64;
        o.board_size = 1000;
        return o;
    }

    server_test::TempDir dir_;
    server_test::PostgresSchemas schemas_;
    std::string url_;
};

TEST_F(SharedPostgres, OneNameClaimedThroughTwoServersHasOneOwner) {
    server::ScoreServer a(options());
    server::ScoreServer b(options());
    a.start();
    b.start();
    const int ports[] = {a.port(), b.port()};

    constexpr int claims = 100;
    // One name in four mixes of upper and lower case, which the servers must treat as the same.
    const char* variants[] = {"Çağlar", "ÇAĞLAR", "çağlar", "ÇaĞlAr"};
    std::vector<Answer> answers(claims);
    // Holds each thread until all 100 have connected, so that the claims overlap.
    std::barrier start(claims);
    std::vector<std::thread> threads;
    for (int i = 0; i < claims; ++i) {
        threads.emplace_back([&, i] {
            Poster poster(ports[i % 2]);
            poster.board(); // connected before the race
            start.arrive_and_wait();
            // The index picks server, command and spelling: claim 6 adds çağlar through a, claim 7
            // updates ÇaĞlAr through b. Each claim has its own kid, and each thread writes only
            // its own answer.
            answers[i] = i % 3 == 0 ? poster.add(variants[i % 4], 1000 + i, i)
                                    : poster.update(variants[i % 4], 1000 + i, i);
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    const auto won = std::count_if(answers.begin(), answers.end(),
                                   [](const Answer& a) { return a.body == "eklendi;"; });
    // Together with won this must reach 100, so an error or a missing reply, which has status 0,
    // fails the test too.
    const auto lost = std::count_if(answers.begin(), answers.end(), [](const Answer& a) {
        return a.status == 403 || a.body == "kayitli;";
    });
    EXPECT_EQ(won, 1);
    EXPECT_EQ(lost, claims - 1);

    // Both servers tell the same story.
    const int winner = int(std::find_if(answers.begin(), answers.end(),
                                        [](const Answer& a) { return a.body == "eklendi;"; }) -
                           answers.begin());
    for (int port : ports) {
        Poster poster(port);
        // A spelling that no thread used still finds the player, and the reply carries the
        // winner's spelling as registered.
        EXPECT_EQ(poster.check("çağLAR").body, std::string(variants[winner % 4]) + ";");
        EXPECT_EQ(protocol::used_pieces(poster.board().body).size(), 1u);
        EXPECT_EQ(poster.update("çağlar", 1000 + winner, 77).body, "guncellendi;");
    }
    EXPECT_EQ(Poster(ports[0]).board().body, Poster(ports[1]).board().body);
}

// A server keeps registered names in memory; a name another server registers after it started,
// or one beyond its bound, must still be answered at once, never as free.
TEST_F(SharedPostgres, ANameRegisteredByAnotherServerIsAnsweredAtOnce) {
    for (const int names_in_memory : {1000000, 1}) {
        url_ = schemas_.url("names" + std::to_string(names_in_memory));
        server::ScoreServer a(options());
        a.start();
        Poster at_a(a.port());
        ASSERT_EQ(at_a.update("Ayşe", 1, 10).body, "eklendi;");
        ASSERT_EQ(at_a.update("Burak", 2, 20).body, "eklendi;");
        auto bounded = options();
        bounded.names_in_memory = names_in_memory;
        server::ScoreServer b(bounded);
        b.start();
        Poster at_b(b.port());
        EXPECT_EQ(at_b.check("AYŞE").body, "Ayşe;") << names_in_memory;
        EXPECT_EQ(at_b.check("burak").body, "Burak;") << names_in_memory;
        EXPECT_EQ(at_b.check("Zeynep").body, "kayityok;") << names_in_memory;
        ASSERT_EQ(at_a.update("Zeynep", 3, 30).body, "eklendi;");
        EXPECT_EQ(at_b.check("ZEYNEP").body, "Zeynep;") << names_in_memory;
        EXPECT_EQ(at_b.update("zeynep", 4, 40).status, 403) << names_in_memory;
        ASSERT_EQ(at_b.update("Deniz", 5, 50).body, "eklendi;");
        EXPECT_EQ(at_a.check("DENIZ").body, "Deniz;") << names_in_memory;
    }
}

TEST_F(SharedPostgres, ADatabaseThatCannotBeWrittenStopsTheStart) {
    {
        server::ScoreServer first(options()); // makes the tables
        first.start();
    }
    auto read_only = options();
    // Extends the options parameter at the end of the URL: %20 separates the settings and %3D is
    // an =. Transactions on these connections then default to read-only.
    read_only.db_path += "%20-cdefault_transaction_read_only%3Don";
    server::ScoreServer scores(read_only);
    try {
        scores.start();
        ADD_FAILURE() << "started on a read-only database";
    } catch (const server::StartError& e) {
        EXPECT_NE(std::string(e.what()).find("read-only transaction"), std::string::npos)
            << e.what();
    }
    EXPECT_FALSE(scores.running());
}

// Looks in VH_BUILD_DIR or, when that is unset, in the folder above the one that holds this test
// program, found through /proc/self/exe.
std::string server_binary() {
    const char* build_dir = std::getenv("VH_BUILD_DIR");
    const std::filesystem::path build =
        build_dir != nullptr ? std::filesystem::path(build_dir)
                             : std::filesystem::read_symlink("/proc/self/exe").parent_path() / "..";
    return (build / "server" / "voxelhammer-server").string();
}

// Starts voxelhammer-server on the URL; returns its pid and port.
std::pair<pid_t, int> spawn_server(const std::string& url) {
    // The child's standard output becomes the write end of this pipe, and the first line it prints
    // is read as its port.
    int fds[2];
    if (pipe(fds) != 0) {
        throw std::runtime_error("pipe failed");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<std::string> args = {server_binary(), "--port", "0", "--db", url};
    // posix_spawn takes a null-ended array of writable strings. The pointers lead into args, which
    // must stay unchanged until the call returns.
    std::vector<char*> argv;
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With a write end still open here, fgets would never see the end of the stream if the child
    // died without printing, and would wait forever.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        throw std::runtime_error("cannot run " + args[0]);
    }
    FILE* out = fdopen(fds[0], "r");
    char line[32] = {};
    // Waits for the line; no line, or one that does not start with a number, gives port 0, which
    // the test asserts against.
    const int port = std::fgets(line, sizeof line, out) != nullptr ? std::atoi(line) : 0;
    std::fclose(out);
    return {pid, port};
}

// Each server keeps its board in memory; a write through either shows on the other's board a
// round trip after it is acknowledged, well before the once-a-second refresh that covers a
// server killed between its commit and its notification.
// A server process, stopped with SIGTERM at the end of the test.
class Spawned {
public:
    explicit Spawned(const std::string& url) { std::tie(pid_, port_) = spawn_server(url); }
    ~Spawned() {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    Spawned(const Spawned&) = delete;
    Spawned& operator=(const Spawned&) = delete;
    int port() const { return port_; }

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

TEST_F(SharedPostgres, EachServersBoardShowsTheOthersWritesAtOnce) {
    const Spawned a(url_);
    const Spawned b(url_);
    const int port_a = a.port();
    const int port_b = b.port();
    ASSERT_GT(port_a, 0);
    ASSERT_GT(port_b, 0);
    const int ports[] = {port_a, port_b};
    Poster posters[] = {Poster(port_a), Poster(port_b)};
    for (Poster& p : posters) {
        EXPECT_EQ(p.board().body, ""); // read once, then kept
    }
    using Clock = std::chrono::steady_clock;
    Clock::duration slowest{};
    for (int round = 1; round <= 20; ++round) {
        Poster& writer = posters[round % 2];
        Poster& reader = posters[1 - round % 2];
        const std::string name = "yazar" + std::to_string(round);
        ASSERT_EQ(writer.update(name, round, round * 100).body, "eklendi;");
        const auto acknowledged = Clock::now();
        const std::string top = "1. " + name + " " + std::to_string(round * 100);
        // The writer's own board has it for the next request.
        EXPECT_EQ(protocol::used_pieces(writer.board().body).front(), top);
        std::string seen;
        while (Clock::now() - acknowledged < std::chrono::milliseconds(400)) {
            const auto pieces = protocol::used_pieces(reader.board().body);
            seen = pieces.empty() ? "" : pieces.front();
            if (seen == top) {
                break;
            }
        }
        EXPECT_EQ(seen, top) << "round " << round << " through port " << ports[round % 2];
        slowest = std::max(slowest, Clock::now() - acknowledged);
    }
    std::cout << "slowest: "
              << std::chrono::duration_cast<std::chrono::microseconds>(slowest).count()
              << " us from a write's acknowledgement to the other server's board\n";
}

TEST_F(SharedPostgres, KillingOneServerUnderWriteLoadLosesNoAcknowledgedWrite) {
    server::ScoreServer survivor(options());
    survivor.start();
    // A separate process, because SIGKILL on a server inside this one would end the test as well.
    const auto [pid, port] = spawn_server(url_);
    ASSERT_GT(port, 0);

    // Each writer raises its own player's score one by one, through both servers in turn, until
    // the killed one stops answering.
    constexpr int writers = 8;
    // Each slot belongs to one writer and is read only after the join, so plain ints are enough.
    // total is shared while the threads run and has to be atomic.
    std::vector<int> acknowledged(writers, 0);
    std::vector<int> attempted(writers, 0);
    std::atomic<int> total = 0;
    std::vector<std::thread> threads;
    for (int w = 0; w < writers; ++w) {
        threads.emplace_back([&, w] {
            Poster doomed(port);
            Poster other(survivor.port());
            for (int score = 1;; ++score) {
                // Noted before sending, because a write can reach the database although its reply
                // is lost.
                attempted[w] = score;
                // Odd scores go to the doomed server and even ones to the survivor, so each writer
                // meets the killed server within two steps and stops.
                Poster& to = score % 2 == 0 ? other : doomed;
                if (to.update("yazar" + std::to_string(w), w, score).status != 200) {
                    return;
                }
                acknowledged[w] = score;
                ++total;
            }
        });
    }
    // Waits until 400 writes are acknowledged, so the kill lands while the writers are busy.
    while (total < 400) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // SIGKILL cannot be caught, so the server gets no chance to finish or save anything. waitpid
    // then reaps the child.
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    for (auto& t : threads) {
        t.join();
    }

    // Reads the database without going through either server, so the check rests on what was
    // stored and not on what a server remembers.
    server::PostgresStore store(url_, 1);
    for (int w = 0; w < writers; ++w) {
        const auto player = store.find(server::name_key("yazar" + std::to_string(w)));
        ASSERT_TRUE(player) << w;
        // Everything acknowledged is there; the write in flight at the kill may be too.
        EXPECT_GE(player->score, acknowledged[w]) << w;
        // A writer that stopped on a failed 53 has acknowledged 52 and attempted 53, so either
        // score passes and anything else fails.
        EXPECT_LE(player->score, attempted[w]) << w;
    }
}

} // namespace
