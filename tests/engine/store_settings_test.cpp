// The settings store: values by key, durability, and files it must not trust.
#include <gtest/gtest.h>

#include <csignal>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/store/settings_store.h"
#include "support/temp_dir.h"

using engine::SettingsStore;
using testing_support::TempDir;

TEST(SettingsStore, OneValueOfEitherTypePerKey) {
    auto s = SettingsStore::in_memory();
    // A missing key is not an error: the getters return the caller's default, or 0 and an empty
    // text when none is given.
    EXPECT_FALSE(s->has("puan"));
    EXPECT_EQ(s->get_int("puan"), 0);
    EXPECT_EQ(s->get_int("puan", 7), 7);
    EXPECT_EQ(s->get_text("oyuncu"), "");
    ASSERT_TRUE(s->set_int("puan", -42));
    EXPECT_TRUE(s->has("puan"));
    EXPECT_EQ(s->get_int("puan", 7), -42);
    // Writing the other type under the same key replaces the integer, so the later get_int falls
    // back to its default.
    ASSERT_TRUE(s->set_text("puan", "now text"));
    EXPECT_EQ(s->get_text("puan"), "now text");
    EXPECT_EQ(s->get_int("puan", 3), 3) << "a text is not an integer";
    ASSERT_TRUE(s->set_int("kid", INT32_MIN));
    ASSERT_TRUE(s->set_int("max", INT32_MAX));
    EXPECT_EQ(s->get_int("kid"), INT32_MIN);
    EXPECT_EQ(s->get_int("max"), INT32_MAX);
    ASSERT_TRUE(s->delete_all());
    EXPECT_TRUE(s->values().empty());
}

TEST(SettingsStore, ValuesSurviveReopeningIncludingUnicodeAndEmptyTexts) {
    TempDir dir;
    auto file = dir / "data/settings.db";
    {
        // The inner scope closes this store, so the checks below read what reached the file and
        // not values held in memory.
        auto s = SettingsStore::open(file);
        s->set_int("puan", 1500);
        s->set_text("oyuncu", "Çağrı İş");
        s->set_text("empty", "");
        // The explicit length keeps the zero byte and the b after it. Built from the bare literal,
        // the string would end at "a".
        s->set_text("nul", std::string("a\0b", 3));
    }
    auto s = SettingsStore::open(file);
    EXPECT_EQ(s->get_int("puan"), 1500);
    EXPECT_EQ(s->get_text("oyuncu"), "Çağrı İş");
    // get_text gives an empty text for a missing key too, so only has() can show that the empty
    // value was stored.
    EXPECT_TRUE(s->has("empty"));
    EXPECT_EQ(s->get_text("nul"), std::string("a\0b", 3));
}

namespace {

// rfind with position 0 can match only at the start of the name, which makes it a prefix test.
// Subdirectories are not searched, and the order of the result is unspecified.
std::vector<std::filesystem::path> files_starting(const std::filesystem::path& dir,
                                                  const std::string& prefix) {
    std::vector<std::filesystem::path> out;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().filename().string().rfind(prefix, 0) == 0)
            out.push_back(e.path());
    return out;
}

// This is a sound SQLite file with someone else's table, so it has to be turned down for its
// contents and not for damage.
void make_foreign_database(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE t(x); INSERT INTO t VALUES(1);", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

} // namespace

TEST(SettingsStore, UnusableFilesAreMovedAsideNeverOverwritten) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
    };
    const Case cases[] = {
        {"garbage", [](const auto& f) { std::ofstream(f) << std::string(5000, 'x'); }},
        {"another database", make_foreign_database},
        {"truncated database",
         [](const auto& f) {
             {
                 auto s = SettingsStore::open(f);
                 // 200 texts of 500 bytes make 100,000 bytes, so cutting the file to 3000 loses
                 // most of the data.
                 for (int i = 0; i < 200; ++i)
                     s->set_text("k" + std::to_string(i), std::string(500, 'v'));
             }
             std::filesystem::resize_file(f, 3000);
         }},
    };
    for (const Case& c : cases) {
        TempDir dir;
        auto file = dir / "settings.db";
        c.make(file);
        // Taken before open() moves the file. The copy set aside must have the same size, which
        // shows that it was not cut or rewritten.
        auto original_size = std::filesystem::file_size(file);
        ::testing::internal::CaptureStderr();
        auto s = SettingsStore::open(file);
        std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("moved to"), std::string::npos) << c.name;
        EXPECT_TRUE(s->values().empty()) << c.name;
        auto aside = files_starting(dir.path(), "settings.db.corrupt-");
        // SQLite's -wal and -shm companions may be moved along under the same prefix. They are
        // dropped so that the count covers main files alone.
        std::erase_if(aside, [](const auto& p) {
            return p.string().find("-wal") != std::string::npos ||
                   p.string().find("-shm") != std::string::npos;
        });
        ASSERT_EQ(aside.size(), 1u) << c.name;
        EXPECT_EQ(std::filesystem::file_size(aside[0]), original_size) << c.name;
        EXPECT_TRUE(s->set_int("puan", 5)) << c.name;
        // A second store reads the value while the first is still open, so it must have reached
        // the file.
        EXPECT_EQ(SettingsStore::open(file)->get_int("puan"), 5) << c.name;
    }
}

TEST(SettingsStore, AnEmptyFileIsANewStore) {
    TempDir dir;
    std::ofstream(dir / "settings.db").close();
    ::testing::internal::CaptureStderr();
    auto s = SettingsStore::open(dir / "settings.db");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(s->set_int("puan", 1));
}

// The kill test below passes on a quiet disk even without a sync per commit; this one does not.
TEST(SettingsStore, EveryCommitIsSyncedInFull) {
    TempDir dir;
    auto s = SettingsStore::open(dir / "settings.db");
    constexpr int full = 2;
    EXPECT_GE(s->synchronous(), full);
    ASSERT_TRUE(s->set_int("puan", 1));
    EXPECT_GE(s->synchronous(), full);
}

TEST(SettingsStore, KillingTheWriterNeverLosesAnAcknowledgedWrite) {
    TempDir dir;
    auto file = dir / "settings.db";
    // The temporary store closes at once, before any fork, because an SQLite connection must not
    // be carried into a child process.
    SettingsStore::open(file); // create it before the race
    // Each round waits for more acknowledgements before the kill, from 20 in the first to 80 in
    // the last, so the writer is stopped at different points.
    for (int round = 0; round < 5; ++round) {
        int pipefd[2];
        ASSERT_EQ(pipe(pipefd), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipefd[0]);
            auto s = SettingsStore::open(file);
            for (int32_t i = 1;; ++i) {
                s->set_int("puan", i);
                s->set_text("oyuncu", "name" + std::to_string(i));
                // Acknowledged only after both writes returned.
                if (write(pipefd[1], &i, sizeof i) != sizeof i)
                    _exit(1);
            }
        }
        // The parent must drop its copy of the write end, or the draining loop after the kill
        // would never see the end of the pipe and would hang.
        close(pipefd[1]);
        int32_t last = 0, got = 0;
        for (int reads = 0;
             reads < 20 + round * 15 && read(pipefd[0], &got, sizeof got) == sizeof got; ++reads)
            last = got;
        kill(child, SIGKILL);
        // Waiting makes sure the child is gone, and its file locks with it, before the store is
        // reopened.
        waitpid(child, nullptr, 0);
        // The child may have run ahead of the reader. Acknowledgements still in the pipe count
        // too, otherwise last would be too low and the upper bound below would fail.
        while (read(pipefd[0], &got, sizeof got) == sizeof got)
            last = got;
        close(pipefd[0]);
        ::testing::internal::CaptureStderr();
        auto s = SettingsStore::open(file);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "the file opens cleanly";
        // If the last acknowledgement was 40, the file holds 40, or 41 when the child died after
        // storing the next number but before reporting it.
        EXPECT_GE(s->get_int("puan"), last);
        EXPECT_LE(s->get_int("puan"), last + 1)
            << "at most the write in flight beyond the last ack";
        EXPECT_EQ(s->get_text("oyuncu").rfind("name", 0), 0u);
    }
}

TEST(SettingsStore, AFileOfANewerGameIsRefusedAndLeftAlone) {
    TempDir dir;
    auto file = dir / "settings.db";
    // The store is a temporary that closes at the end of this statement, so the raw connection
    // below has the file to itself.
    SettingsStore::open(file)->set_int("puan", 9);
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, "PRAGMA user_version=99", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    // Unlike a damaged file, one with a higher version is still good data, so open() throws
    // instead of moving it aside and starting afresh.
    EXPECT_THROW(SettingsStore::open(file), std::runtime_error);
    EXPECT_TRUE(files_starting(dir.path(), "settings.db.corrupt-").empty());
    EXPECT_TRUE(std::filesystem::exists(file));
}
