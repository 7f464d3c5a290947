// voxelhammer-server as a process: the port line, clean exit on SIGTERM, and no acknowledged write
// lost when the process is killed outright.

#include "server_fixture.h"

#include "protocol/reply.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

// POSIX leaves this declaration to the program. It hands the child the environment of the test.
extern char** environ;

namespace {

using server_test::Poster;
using server_test::TempDir;

// VH_BUILD_DIR wins if set. Otherwise the build folder is the parent of the one holding this test
// binary: /b/tests/t leads to /b/tests/.., and so to /b/server/voxelhammer-server.
std::filesystem::path server_binary() {
    const char* build_dir = std::getenv("VH_BUILD_DIR");
    const std::filesystem::path build =
        build_dir != nullptr ? std::filesystem::path(build_dir)
                             : std::filesystem::read_symlink("/proc/self/exe").parent_path() / "..";
    return build / "server" / "voxelhammer-server";
}

// A running voxelhammer-server with its stdout on a pipe. Killed if the test did not end it.
class ServerProcess {
public:
    explicit ServerProcess(std::vector<std::string> args) {
        int pipe_fds[2];
        if (pipe(pipe_fds) != 0) {
            throw std::runtime_error("pipe failed");
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The actions run in the child in this order: the write end has to become stdout before
        // the original descriptors are closed.
        posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
        posix_spawn_file_actions_addclose(&actions, pipe_fds[1]);
        const std::string binary = server_binary().string();
        // By convention argv[0] is the program itself. It goes in before the pointers below are
        // taken, as inserting may move the strings.
        args.insert(args.begin(), binary);
        std::vector<char*> argv;
        for (auto& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        const int rc = posix_spawn(&pid_, binary.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The child now holds the only write end, so read_line() sees the end of the stream when
        // the child exits instead of blocking.
        close(pipe_fds[1]);
        if (rc != 0) {
            // A constructor that throws gets no destructor call, so the read end is closed by
            // hand.
            close(pipe_fds[0]);
            throw std::runtime_error("cannot run " + binary);
        }
        // From here the stream owns the descriptor, and fclose() closes both.
        out_ = fdopen(pipe_fds[0], "r");
    }

    ~ServerProcess() {
        // True only while the child has not been waited for; killing it first keeps the wait from
        // blocking.
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            wait_for_exit();
        }
        std::fclose(out_);
    }

    // The first line of stdout; empty if the process closed it first.
    std::string read_line() {
        std::string line;
        for (int c = std::fgetc(out_); c != EOF && c != '\n'; c = std::fgetc(out_)) {
            line += static_cast<char>(c);
        }
        return line;
    }

    // Call it before wait_for_exit(): that sets pid_ to -1, which kill() takes as every process it
    // may signal.
    void signal(int sig) { kill(pid_, sig); }

    // The wait status.
    int wait_for_exit() {
        int status = 0;
        waitpid(pid_, &status, 0);
        // Marks the child as reaped, so the destructor neither waits again nor signals a number
        // the system may have reused.
        pid_ = -1;
        return status;
    }

private:
    pid_t pid_ = -1;
    FILE* out_ = nullptr;
};

class Process : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(server_binary())) {
            // A skip in SetUp() also keeps the test body from running.
            GTEST_SKIP() << "build voxelhammer-server first: " << server_binary();
        }
    }
    TempDir dir_;
};

TEST_F(Process, PrintsThePortAndStopsCleanlyOnSigterm) {
    ServerProcess process({"--port", "0", "--db", dir_.file("scores.db")});
    // If the process ends without printing a line, the string is empty, atoi() gives 0 and the
    // next check fails.
    const int port = std::atoi(process.read_line().c_str());
    ASSERT_GT(port, 0);
    EXPECT_EQ(Poster(port).check("Ali").body, "kayityok;");

    process.signal(SIGTERM);
    const int status = process.wait_for_exit();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(Process, ExitsWithAnErrorForBadArguments) {
    ServerProcess process({"--port", "no"});
    // No signal is sent: the process has to end by itself, or this wait would not return.
    const int status = process.wait_for_exit();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
}

TEST_F(Process, KeepsEveryAcknowledgedWriteWhenKilled) {
    const std::string db = dir_.file("scores.db");
    constexpr int players = 50;
    {
        ServerProcess process({"--port", "0", "--db", db, "--board", "100"});
        const int port = std::atoi(process.read_line().c_str());
        ASSERT_GT(port, 0);
        Poster poster(port);
        for (int i = 0; i < players; ++i) {
            ASSERT_EQ(poster.update("oyuncu" + std::to_string(i), i, 1000 + i).status, 200);
        }
        // The last acknowledgement, then at once the hardest stop there is.
        ASSERT_EQ(poster.update("oyuncu0", 0, 5000).status, 200);
        process.signal(SIGKILL);
        const int status = process.wait_for_exit();
        // Ended by the signal and not by an exit of its own, so no orderly shutdown helped to save
        // the writes.
        ASSERT_TRUE(WIFSIGNALED(status));
    }

    auto options = server_test::test_options(dir_);
    // Room for all 50 players, so that a lost one shows as a missing line.
    options.board_size = 100;
    server::ScoreServer reopened(options);
    reopened.start();
    Poster poster(reopened.port());
    const auto lines = protocol::used_pieces(poster.board().body);
    ASSERT_EQ(lines.size(), std::size_t(players));
    EXPECT_EQ(lines.front(), "1. oyuncu0 5000");
    // oyuncu0 moved from 1000 to 5000, which leaves oyuncu1 with 1001 as the lowest score, at rank
    // 50.
    EXPECT_EQ(lines.back(), std::to_string(players) + ". oyuncu1 1001");
    // oyuncu7 was registered with number 7, so the refusal of 8 shows that the numbers survived
    // too.
    EXPECT_EQ(poster.update("oyuncu7", 8, 1).status, 403);
}

} // namespace
