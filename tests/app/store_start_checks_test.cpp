// A settings file the game cannot write stops it at start with exit status 1 and a reason that
// names the file; a write refused during play is shown to the player and the run goes on. The
// game runs as the user `nobody` when the tests run as root, since root writes whatever the
// permissions say.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>

#include "support/run_process.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using testing_support::TempDir;

namespace {

std::string read_all(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class StoreStartChecks : public ::testing::Test {
protected:
    void SetUp() override {
        uid_ = getuid();
        gid_ = getgid();
        if (uid_ == 0) {
            const passwd* nobody = getpwnam("nobody");
            ASSERT_NE(nobody, nullptr) << "no user nobody to run the game as";
            uid_ = nobody->pw_uid;
            gid_ = nobody->pw_gid;
        }
        data_ = dir_ / "data";
        file_ = data_ / "settings.db";
        fs::create_directory(data_);
        give(data_);
        dir_.write("script.vhs", "store int puan 7\necho stored\n");
        dir_.write("config/voxelhammer/config.toml", "");
    }

    void give(const fs::path& path) { ASSERT_EQ(chown(path.c_str(), uid_, gid_), 0); }

    // A settings file of the game's own, as a first run as the game's user leaves it.
    void make_store() {
        ASSERT_EQ(run().status, 0) << err_;
        ASSERT_TRUE(fs::exists(file_));
    }

    // Runs the game headless as the game's user, with no embedded server (its database is not
    // what these tests are about).
    struct Run {
        int status = -1;
        std::string out;
    };
    Run run(const std::string& script = "script.vhs") {
        std::vector<std::string> args = {testing_support::built_program("app/voxelhammer"),
                                         "--headless",
                                         "--script",
                                         (dir_ / script).string(),
                                         "--data-dir",
                                         data_.string(),
                                         "--server-url",
                                         "http://127.0.0.1:1/gamedata/veri.php",
                                         "--dump-store",
                                         "--developer"}; // a case types into the score tools
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const fs::path out_file = dir_ / "out.txt", err_file = dir_ / "err.txt";
        const int out = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const std::string config_home = (dir_ / "config").string();
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(out, STDOUT_FILENO);
            dup2(err, STDERR_FILENO);
            setenv("XDG_CONFIG_HOME", config_home.c_str(), 1);
            if (getuid() == 0 && (setgid(gid_) != 0 || setuid(uid_) != 0))
                _exit(99);
            execv(argv[0], argv.data());
            _exit(98);
        }
        close(out);
        close(err);
        int status = 0;
        waitpid(pid, &status, 0);
        err_ = read_all(err_file);
        return Run{WIFEXITED(status) ? WEXITSTATUS(status) : 128, read_all(out_file)};
    }

    // Refused at start with status 1 and `reason`, nothing run and nothing new in the folder;
    // after `fix`, the same run stores its value.
    void expect_refused_then_fixed(const std::string& reason, const std::function<void()>& fix) {
        std::vector<fs::path> before;
        for (const auto& e : fs::directory_iterator(data_))
            before.push_back(e.path());
        Run refused = run();
        ASSERT_NE(refused.status, 98) << "the game's user cannot run the game";
        EXPECT_EQ(refused.status, 1) << err_;
        EXPECT_NE(
            err_.find("voxelhammer: cannot open settings file " + file_.string() + ": " + reason),
            std::string::npos)
            << err_;
        EXPECT_EQ(refused.out, "") << "nothing of the script ran";
        std::vector<fs::path> after;
        for (const auto& e : fs::directory_iterator(data_))
            after.push_back(e.path());
        std::sort(before.begin(), before.end());
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, before) << "nothing moved aside or left behind";
        fix();
        Run fixed = run();
        EXPECT_EQ(fixed.status, 0) << err_;
        EXPECT_NE(fixed.out.find(R"("puan":{"type":"int","value":7})"), std::string::npos)
            << fixed.out;
    }

    TempDir dir_;
    fs::path data_, file_;
    std::string err_;
    uid_t uid_ = 0;
    gid_t gid_ = 0;
};

} // namespace

TEST_F(StoreStartChecks, AReadOnlyFileWithItsJournalsLeftBesideIt) {
    make_store();
    // A killed run leaves the journal files beside the file.
    for (const char* suffix : {"-wal", "-shm"}) {
        std::ofstream(file_.string() + suffix).close();
        give(file_.string() + suffix);
    }
    fs::permissions(file_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    expect_refused_then_fixed("the file is read-only (Permission denied)", [&] {
        fs::permissions(file_, fs::perms::owner_write, fs::perm_options::add);
    });
}

TEST_F(StoreStartChecks, AReadOnlyJournalFile) {
    make_store();
    const std::string wal = file_.string() + "-wal";
    std::ofstream(wal).close(); // left by a run as another user: root owns it
    fs::permissions(wal, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                             fs::perms::others_read);
    if (getuid() != 0)
        fs::permissions(wal, fs::perms::owner_write, fs::perm_options::remove);
    expect_refused_then_fixed(wal + " is read-only", [&] {
        give(wal);
        fs::permissions(wal, fs::perms::owner_write, fs::perm_options::add);
    });
}

TEST_F(StoreStartChecks, AFolderThatTakesNoNewFiles) {
    make_store();
    fs::permissions(data_, fs::perms::owner_read | fs::perms::owner_exec);
    expect_refused_then_fixed("the folder " + data_.string() + " cannot be written", [&] {
        fs::permissions(data_, fs::perms::owner_write, fs::perm_options::add);
    });
}

TEST_F(StoreStartChecks, AWriteRefusedDuringPlayIsShownAndTheRunGoesOn) {
    make_store();
    // The file refuses every later write of "puan" inside SQLite, as a full disk would.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "DELETE FROM settings WHERE key = 'puan';"
                           "CREATE TRIGGER refuse BEFORE INSERT ON settings WHEN NEW.key = 'puan' "
                           "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    give(file_);
    dir_.write("play.vhs", "scene 6\n"
                           "type ayardegis.yazi 42\n"
                           "click Canvas/ScoreButton\n"
                           "print StoreNotice\n"
                           "wait 5\n"
                           "print StoreNotice\n"
                           "store text oyuncu Zeynep\n");
    Run r = run("play.vhs");
    std::vector<nlohmann::json> lines;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);)
        lines.push_back(nlohmann::json::parse(line, nullptr, false));
    ASSERT_EQ(lines.size(), 3u) << r.out << err_;
    EXPECT_EQ(lines[0]["text"], "İlerleme kaydedilemiyor");
    EXPECT_EQ(lines[0]["active_in_hierarchy"], true);
    EXPECT_EQ(lines[1]["error"], "nothing found for \"StoreNotice\"") << "gone after a while";
    EXPECT_FALSE(lines[2].contains("puan"));
    EXPECT_EQ(lines[2]["oyuncu"]["value"], "Zeynep") << "other writes still work";
    EXPECT_EQ(r.status, 1) << "one print found nothing";
    EXPECT_NE(err_.find("could not store \"puan\" in " + file_.string()), std::string::npos)
        << err_;
}
