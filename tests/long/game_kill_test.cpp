// The game killed 200 times at random moments while a scripted run writes settings: each time
// the store must open cleanly and hold every write the run acknowledged (printed) before it died.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <random>

#include "engine/store/settings_store.h"
#include "kill_process.h"
#include "support/run_process.h"
#include "support/temp_dir.h"

using long_test::KilledProcess;
using testing_support::TempDir;

namespace {

// The runs share one data directory, so run 200 opens a store that has already lived through 199
// kills.
constexpr int kRuns = 200;
constexpr int kWritesPerScript = 4000; // more than a run lives to make

// The run number in the key keeps a value left by an earlier run from passing for a write of this
// one: write 3 of run 7 is "r7_3".
std::string key(int run, int i) {
    return "r" + std::to_string(run) + "_" + std::to_string(i);
}

// Each write is followed by its acknowledgement, printed once the store command returned.
std::string script_of(int run) {
    std::string s;
    // Counting starts at 1, so neither a stored 0 nor the -1 fallback of the check can equal a
    // real value.
    for (int i = 1; i <= kWritesPerScript; ++i) {
        s += "store int " + key(run, i) + " " + std::to_string(i) + "\n";
        s +=
            "store text last \"run " + std::to_string(run) + " write " + std::to_string(i) + "\"\n";
        // One echo stands for the two store commands before it, which is why the test counts two
        // acknowledged writes for each.
        s += "echo " + std::to_string(i) + "\n";
    }
    return s;
}

} // namespace

TEST(GameKills, EveryAcknowledgedWriteSurvivesTwoHundredKills) {
    TempDir dir;
    const auto data = dir / "data";
    const auto settings = data / "settings.db";
    // The seed is printed at the end. The same seed draws the same delays again, though not the
    // same interleaving with the game.
    const unsigned seed = std::random_device{}();
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> moment_us(0, 120000);
    long acknowledged = 0, lost = 0, unreadable = 0, killed_while_running = 0;
    for (int run = 0; run < kRuns; ++run) {
        dir.write("script.vhs", script_of(run));
        // These numbers outlive the block below, while the process does not: it has been killed
        // and reaped before the store is opened here.
        std::vector<int> acks;
        {
            KilledProcess game({testing_support::built_program("app/voxelhammer").string(),
                                "--headless", "--script", (dir / "script.vhs").string(),
                                "--data-dir", data.string(), "--server-url",
                                "http://127.0.0.1:1/gamedata/veri.php"},
                               (dir / "stderr.txt").string());
            // Time spent starting up is not part of the random delay, since the clock of
            // kill_after starts only once a first line has come.
            ASSERT_TRUE(game.wait_for_line(std::chrono::seconds(20)))
                << "run " << run << ": no first acknowledgement";
            killed_while_running += game.kill_after(std::chrono::microseconds(moment_us(rng)));
            for (const std::string& line : game.lines()) {
                // With exceptions turned off, a line that is not JSON becomes a discarded value,
                // which is no object and is skipped.
                auto j = nlohmann::json::parse(line, nullptr, false);
                if (j.is_object() && j.contains("echo"))
                    acks.push_back(std::stoi(j["echo"].get<std::string>()));
            }
        }
        acknowledged += long(acks.size()) * 2;
        try {
            ::testing::internal::CaptureStderr();
            auto store = engine::SettingsStore::open(settings);
            std::string complaints = ::testing::internal::GetCapturedStderr();
            // Opening without an exception is not enough. Anything the store prints on stderr
            // while opening also counts the run as unreadable, and its writes are then not
            // compared.
            if (!complaints.empty()) {
                ++unreadable;
                ADD_FAILURE() << "run " << run << ": " << complaints;
                continue;
            }
            for (int i : acks) {
                // A missing key returns -1, so an absent write and a wrong value are both counted
                // as lost.
                if (store->get_int(key(run, i), -1) != i) {
                    ++lost;
                    ADD_FAILURE() << "run " << run << ": write " << i << " lost";
                }
            }
            // The text written just before the last acknowledgement, or one after it.
            if (!acks.empty()) {
                const std::string last = store->get_text("last");
                const std::string prefix = "run " + std::to_string(run) + " write ";
                // The text must start with this run's prefix. In run 7, "run 7 write 42" gives 42,
                // while a text left by run 6 gives -1 and fails the comparison below.
                int n = last.rfind(prefix, 0) == 0 ? std::stoi(last.substr(prefix.size())) : -1;
                // A higher number is fine, because the kill can land between a write and its echo.
                // With 41 as the last acknowledgement, 41 and 42 pass and 40 is a loss.
                if (n < acks.back()) {
                    ++lost;
                    ADD_FAILURE() << "run " << run << ": \"last\" is \"" << last << "\"";
                }
            }
        } catch (const std::exception& e) {
            ::testing::internal::GetCapturedStderr();
            ++unreadable;
            ADD_FAILURE() << "run " << run << ": " << e.what();
        }
    }
    std::printf("game kills: %d runs (%ld killed while writing, seed %u), %ld acknowledged "
                "writes; %ld unreadable stores, %ld lost acknowledged writes\n",
                kRuns, killed_while_running, seed, acknowledged, unreadable, lost);
    EXPECT_EQ(unreadable, 0);
    EXPECT_EQ(lost, 0);
    // A run whose script ended before the kill proves little, so at least 101 of the 200 must have
    // been cut short.
    EXPECT_GT(killed_while_running, kRuns / 2) << "the kills should land during the writes";
}
