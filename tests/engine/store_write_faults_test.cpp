// The settings store when the disk refuses: a file that cannot be written at open stops the
// start and is left as it was; a write refused later is counted and shown to the player.
#include <gtest/gtest.h>

#include <csignal>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/runtime/engine.h"
#include "engine/store/settings_store.h"
#include "engine/store/store_failure_notice.h"
#include "engine/ui/label.h"
#include "support/temp_dir.h"

using engine::SettingsStore;
using testing_support::TempDir;

namespace {

// Opens `file` in a child process whose files may not grow past one byte, as on a full disk,
// and returns what the open threw ("" when it opened).
std::string open_on_a_full_disk(const std::filesystem::path& file) {
    // A child process takes the limit because both the signal setting and the file size limit
    // belong to the whole process, and set here they would also bind the tests that follow. The
    // pipe carries the error text back, since the child's memory is its own after the fork.
    int pipefd[2];
    if (pipe(pipefd) != 0)
        return "pipe failed";
    pid_t child = fork();
    if (child == 0) {
        close(pipefd[0]);
        // Going over the limit raises SIGXFSZ, which by default ends the process. Ignored, the
        // write fails with EFBIG instead, and that error's text is the "File too large" the test
        // looks for. The limit covers regular files only, so the pipe still works.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{1, 1};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::string message;
        try {
            SettingsStore::open(file);
        } catch (const std::exception& e) {
            message = e.what();
        }
        ssize_t n = write(pipefd[1], message.data(), message.size());
        // _exit leaves without running exit handlers or flushing stdio buffers copied from the
        // parent, so no test output appears twice.
        _exit(n == ssize_t(message.size()) ? 0 : 1);
    }
    // The parent has to drop its own write end, or the read loop would never see the end of the
    // pipe. It reads to the end before it waits, so the child cannot block on a full pipe.
    close(pipefd[1]);
    std::string message;
    char buffer[4096];
    for (ssize_t n; (n = read(pipefd[0], buffer, sizeof buffer)) > 0;)
        message.append(buffer, size_t(n));
    close(pipefd[0]);
    waitpid(child, nullptr, 0);
    return message;
}

// Makes SQLite itself refuse inserts of one key, through a second connection to the same file. The
// settings table must exist already, so callers open the store first. RAISE's text becomes the
// SQLite error message that last_failure() is compared with.
void refuse_writes_of(const std::filesystem::path& file, const std::string& key) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    std::string sql = "CREATE TRIGGER refuse BEFORE INSERT ON settings WHEN NEW.key = '" + key +
                      "' BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END;";
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

} // namespace

TEST(StoreWriteFaults, AFileThatCannotBeWrittenAtOpenStopsTheStartAndIsLeftAsItWas) {
    TempDir dir;
    auto file = dir / "settings.db";
    SettingsStore::open(file)->set_int("puan", 1500);
    const auto size = std::filesystem::file_size(file);
    std::string message = open_on_a_full_disk(file);
    // rfind with position 0 matches only at the very start, so this checks the prefix.
    EXPECT_EQ(message.rfind("cannot open settings file " + file.string() + ": ", 0), 0u) << message;
    EXPECT_NE(message.find("File too large"), std::string::npos) << message;
    EXPECT_EQ(std::filesystem::file_size(file), size);
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().string().find(".corrupt"), std::string::npos) << "not moved aside";
    // The limit died with the child, so this open can write again and shows that the stored value
    // survived the refused one.
    EXPECT_EQ(SettingsStore::open(file)->get_int("puan"), 1500);
}

TEST(StoreWriteFaults, ARefusedWriteIsCountedAndLeavesTheValueAsItWas) {
    TempDir dir;
    auto file = dir / "settings.db";
    auto store = SettingsStore::open(file);
    ASSERT_TRUE(store->set_int("puan", 10));
    refuse_writes_of(file, "puan");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(store->set_int("puan", 20));
    std::string err = ::testing::internal::GetCapturedStderr();
    // ABORT undoes the refused statement alone, so the row written before the trigger existed
    // still holds 10.
    EXPECT_EQ(store->get_int("puan"), 10);
    EXPECT_EQ(store->failed_writes(), 1u);
    EXPECT_EQ(store->last_failure(), "database or disk is full");
    EXPECT_NE(err.find("could not store \"puan\" in " + file.string()), std::string::npos) << err;
    EXPECT_TRUE(store->set_int("kid", 3)) << "other keys still write";
    // A later success neither raises the count nor clears it.
    EXPECT_EQ(store->failed_writes(), 1u);
}

TEST(StoreWriteFaults, TheNoticeShowsAfterAFrameWithARefusedWriteAndGoesAfterAWhile) {
    TempDir dir;
    engine::EngineOptions options;
    options.settings_file = dir / "settings.db";
    options.config["store_failure_notice"] = "progress cannot be saved";
    engine::Engine e(std::move(options));
    e.open_scene(99); // any scene: an empty one will do
    refuse_writes_of(dir / "settings.db", "puan");
    // Looks the label up afresh on each call, because the notice object comes and goes between
    // frames and a kept pointer could dangle.
    auto notice = [&]() -> engine::Label* {
        engine::Object* o = e.scene().find(engine::StoreFailureNotice::kObjectName);
        return o ? o->get_component<engine::Label>() : nullptr;
    };
    e.frame();
    EXPECT_EQ(notice(), nullptr) << "nothing failed yet";
    ::testing::internal::CaptureStderr();
    e.store().set_int("puan", 5);
    ::testing::internal::GetCapturedStderr();
    e.frame();
    ASSERT_NE(notice(), nullptr);
    EXPECT_EQ(notice()->text, "progress cannot be saved");
    for (int i = 0; i < 100 && notice() != nullptr; ++i)
        e.frame(); // 2 s
    EXPECT_NE(notice(), nullptr) << "still up after 2 s";
    // At 0.02 s a frame the two loops allow 100 + 150 frames, 5 s in all, so the notice must
    // outlast 2 s and be gone by 5 s. Both loops end early once it goes.
    for (int i = 0; i < 150 && notice() != nullptr; ++i)
        e.frame();
    EXPECT_EQ(notice(), nullptr) << "gone after 4 s";
}
