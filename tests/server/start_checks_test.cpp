// A database the server cannot write stops it at start, with exit status 1 and a reason naming
// the file or folder, and leaves nothing behind: the next start after the fix works. Run as the
// user `nobody` when the tests run as root, since root writes whatever the permissions say.

#include "server_fixture.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <vector>

namespace {

namespace fs = std::filesystem;
using server_test::TempDir;

// Without VH_BUILD_DIR the build folder is found from the running test itself: /proc/self/exe
// links to its executable, and the folder above the one holding it is taken. A test at /b/tests/t
// thus gives /b/tests/../server/voxelhammer-server, whatever the current directory is.
fs::path server_binary() {
    const char* build_dir = std::getenv("VH_BUILD_DIR");
    const fs::path build = build_dir != nullptr
                               ? fs::path(build_dir)
                               : fs::read_symlink("/proc/self/exe").parent_path() / "..";
    return build / "server" / "voxelhammer-server";
}

struct Outcome {
    // Besides the server's own statuses, 98 means that execv failed, 99 that the child could not
    // switch user, and 128 that a signal ended the process before it wrote anything to stdout.
    int exit_status = -1; // -1: still serving when the test stopped it
    std::string stderr_text;
};

// Runs the server on `db` as `user` until it serves (then stops it) or exits.
Outcome run_server(const std::string& db, uid_t uid, gid_t gid, const fs::path& log) {
    // argv holds raw pointers into these strings, so args must be complete before the loop below
    // and stay unchanged until execv.
    std::vector<std::string> args = {server_binary().string(), "--port", "0", "--db", db};
    std::vector<char*> argv;
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) {
        throw std::runtime_error("pipe failed");
    }
    // Opened by the parent before the fork, so the server can write its stderr here even when its
    // user could not open the file. O_TRUNC leaves only the latest run's text, which keeps a
    // second run from matching the first one's messages.
    const int err = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        // The group changes first, because after setuid gives up root setgid would be refused.
        // When the tests don't run as root, the server simply keeps the user of the tests.
        if (getuid() == 0 && (setgid(gid) != 0 || setuid(uid) != 0)) {
            _exit(99);
        }
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit ends the child without running the test program's
        // exit handlers or flushing the output buffers that fork copied.
        _exit(98);
    }
    // The parent must drop its own write end: while it stays open, the read below would never see
    // the end of the stream if the server exits without printing.
    close(out[1]);
    close(err);
    char c = 0;
    // Blocks until the server prints its first byte or exits. An exit closes the last write end,
    // so read returns 0 and served is false.
    const bool served = read(out[0], &c, 1) == 1; // the port line: it serves
    close(out[0]);
    if (served) {
        kill(pid, SIGTERM);
    }
    int status = 0;
    // Waiting before the log is read ensures that the server has finished writing it, and leaves
    // no zombie process.
    waitpid(pid, &status, 0);
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    // A server that exits with 1 before printing gives 1. One that printed and then got SIGTERM
    // gives -1, whatever status it ended with.
    return {served ? -1 : (WIFEXITED(status) ? WEXITSTATUS(status) : 128), text.str()};
}

class StartChecks : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(server_binary())) {
            GTEST_SKIP() << "build voxelhammer-server first: " << server_binary();
        }
        uid_ = getuid();
        gid_ = getgid();
        if (uid_ == 0) {
            const passwd* nobody = getpwnam("nobody");
            ASSERT_NE(nobody, nullptr) << "no user nobody to run the server as";
            uid_ = nobody->pw_uid;
            gid_ = nobody->pw_gid;
        }
        // When the tests run as root, the temporary folder is root's, so it is opened to everyone
        // to let the server's user reach the data folder inside it.
        fs::permissions(dir_.path(), fs::perms::all);
        // Only the path is set here. The folder is not created, which MissingFolder relies on.
        folder_ = dir_.path() / "data";
        db_ = (folder_ / "scores.db").string();
    }

    // A folder and database that the server's user owns and can write.
    void make_database() {
        // The folder changes owner before the first run, since the server creates the database in
        // it as its own user. The last give also fails the test if that run left no file at db_.
        fs::create_directory(folder_);
        give(folder_);
        ASSERT_EQ(run().exit_status, -1) << "the first start should serve";
        give(db_);
    }

    void give(const fs::path& path) { ASSERT_EQ(chown(path.c_str(), uid_, gid_), 0); }

    Outcome run() { return run_server(db_, uid_, gid_, dir_.path() / "stderr.txt"); }

    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder_)) {
            names.push_back(e.path().filename().string());
        }
        return names;
    }

    // Refused with status 1 and the reason; nothing new in the folder; served after the fix.
    void expect_refused_then_fixed(const std::string& reason, const std::function<void()>& fix) {
        // A folder that does not exist counts as empty, so files appearing in a folder that the
        // refused server made itself would also fail the comparison below.
        const auto before = fs::exists(folder_) ? files() : std::vector<std::string>{};
        const Outcome refused = run();
        // Status 98 is told apart from a refusal because it says nothing about the database: the
        // user may lack access to the build folder, for example.
        ASSERT_NE(refused.exit_status, 98) << "the server's user cannot run " << server_binary();
        EXPECT_EQ(refused.exit_status, 1) << refused.stderr_text;
        EXPECT_NE(refused.stderr_text.find(reason), std::string::npos) << refused.stderr_text;
        EXPECT_EQ(refused.stderr_text.find("serving"), std::string::npos);
        if (fs::exists(folder_)) {
            EXPECT_EQ(files(), before) << "files left behind";
        }
        // The second run uses the same paths, so anything the refused start left in the way would
        // show up here.
        fix();
        const Outcome fixed = run();
        EXPECT_EQ(fixed.exit_status, -1) << fixed.stderr_text;
    }

    TempDir dir_;
    fs::path folder_;
    std::string db_;
    uid_t uid_ = 0;
    gid_t gid_ = 0;
};

TEST_F(StartChecks, ReadOnlyFile) {
    make_database();
    fs::permissions(db_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    expect_refused_then_fixed("cannot open database " + db_ + ": the file is read-only", [&] {
        fs::permissions(db_, fs::perms::owner_write, fs::perm_options::add);
    });
}

TEST_F(StartChecks, ReadOnlyFolder) {
    make_database();
    // The owner may still list and enter the folder but not create files in it. The database file
    // keeps its own permissions, so the folder is the only obstacle.
    fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
    expect_refused_then_fixed("cannot create files in folder " + folder_.string(), [&] {
        fs::permissions(folder_, fs::perms::owner_write, fs::perm_options::add);
    });
}

TEST_F(StartChecks, ReadOnlyJournalLeftBehind) {
    make_database();
    // The test process creates this file, so under root it belongs to root and not to the server's
    // user. That is why the fix changes the owner as well as the write permission.
    std::ofstream(db_ + "-wal").close(); // as an older server run by another user left it
    fs::permissions(db_ + "-wal", fs::perms::owner_read);
    expect_refused_then_fixed(db_ + "-wal is read-only", [&] {
        give(db_ + "-wal");
        fs::permissions(db_ + "-wal", fs::perms::owner_write, fs::perm_options::add);
    });
}

TEST_F(StartChecks, MissingFolder) {
    expect_refused_then_fixed("folder " + folder_.string() + " does not exist", [&] {
        fs::create_directory(folder_);
        give(folder_);
    });
}

// A second server on a file another one serves would write beside it and leave the first
// serving a stale board: it is refused, in another process or in the same one, naming the file
// and the holder, and once the first has stopped the file is free again.
TEST_F(StartChecks, SecondServerOnOneFile) {
    make_database();
    auto options = server_test::test_options(dir_);
    options.db_path = db_;
    auto first = std::make_unique<server::ScoreServer>(options);
    first->start();
    const std::string in_use = "cannot open database " + db_ +
                               ": in use by another server process (pid " +
                               std::to_string(getpid()) + ", lock file " + db_ + ".lock)";
    const Outcome other_process = run();
    EXPECT_EQ(other_process.exit_status, 1) << other_process.stderr_text;
    EXPECT_NE(other_process.stderr_text.find(in_use), std::string::npos)
        << other_process.stderr_text;
    server::ScoreServer same_process(options);
    try {
        same_process.start();
        ADD_FAILURE() << "a second server started on " << db_;
    } catch (const server::StartError& e) {
        EXPECT_NE(std::string(e.what()).find(in_use), std::string::npos) << e.what();
    }
    first.reset();
    EXPECT_EQ(run().exit_status, -1) << "the file stays locked after its server stopped";
}

TEST(StartCheckErrors, StartThrowsWithTheReason) {
    TempDir dir;
    const struct {
        // For the PostgreSQL case the expected text holds the host, port and database but not the
        // user from the URL.
        std::string db;
        std::string message;
    } cases[] = {
        {dir.file("missing/scores.db"), "folder " + dir.file("missing") + " does not exist"},
        {"postgres://nobody@127.0.0.1:1/none", "cannot connect to PostgreSQL at 127.0.0.1:1/none"},
    };
    for (const auto& c : cases) {
        auto options = server_test::test_options(dir);
        options.db_path = c.db;
        // Constructed outside the try block, so the StartError has to come from start() itself. An
        // exception from the constructor, or of another type, fails the test.
        server::ScoreServer scores(options);
        try {
            scores.start();
            ADD_FAILURE() << c.db << ": started";
        } catch (const server::StartError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

} // namespace
