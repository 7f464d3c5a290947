// Scripted headless runs of the settings screen, driven through the game's own executable.
#include <gtest/gtest.h>

#include "support/run_process.h"
#include "support/temp_dir.h"

using testing_support::TempDir;

namespace {

testing_support::ProcessResult run_script(const TempDir& dir, const std::string& script,
                                          std::vector<std::string> extra = {}) {
    dir.write("script.vhs", script);
    // The score tools are developer tools.
    extra.insert(extra.begin(), {"--dump-store", "--seed", "3", "--developer"});
    return testing_support::run_game_script(dir / "script.vhs", dir / "data", extra);
}

// Relies on --dump-store, which run_script passes on each run and which prints the store as the
// last JSON line. No output gives a null json, which differs from the empty object of an empty
// store.
nlohmann::json store_of(const testing_support::ProcessResult& r) {
    auto lines = r.json_lines();
    return lines.empty() ? nlohmann::json() : lines.back();
}

} // namespace

TEST(SettingsScript, TypedScoreIsStoredOnlyWhenItIsA32BitInteger) {
    struct Case {
        const char* typed;
        nlohmann::json expected_store;
    };
    // The quotes keep the blanks around -42, which the game must accept. 12abc has trailing
    // letters, and 2147483648 is one more than the largest 32-bit signed integer; both must leave
    // the store empty.
    const Case cases[] = {
        {"\" -42 \"", {{"puan", {{"type", "int"}, {"value", -42}}}}},
        {"12abc", nlohmann::json::object()},
        {"2147483648", nlohmann::json::object()},
    };
    for (const Case& c : cases) {
        // A new folder for each case, or the -42 stored by the first would show up in the dumps of
        // the refused ones.
        TempDir dir;
        auto r = run_script(dir, std::string("scene 6\ntype ayardegis.yazi ") + c.typed +
                                     "\nclick Canvas/ScoreButton\n");
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_EQ(store_of(r), c.expected_store) << c.typed;
    }
}

TEST(SettingsScript, ClearEmptiesTheStoreAndASecondRunSeesTheFirst) {
    TempDir dir;
    auto first = run_script(dir, "scene 6\ntype ayardegis.yazi 1500\nclick Canvas/ScoreButton\n");
    ASSERT_EQ(first.status, 0) << first.err;
    // Only loads the scene, so a 1500 in its dump can only have come from the file the first run
    // left.
    auto second = run_script(dir, "scene 6\n");
    EXPECT_EQ(store_of(second)["puan"]["value"], 1500);
    auto third = run_script(dir, "scene 6\nclick Canvas/ClearButton\nprint scene\n");
    EXPECT_EQ(store_of(third), nlohmann::json::object());
    EXPECT_EQ(third.json_lines().front(), (nlohmann::json{{"scene", 6}}));
}

TEST(SettingsScript, BackButtonAsksForTheMenu) {
    TempDir dir;
    auto r = run_script(dir, "scene 6\nclick ayardegis\nclick Canvas/BackButton\nprint scene\n");
    auto lines = r.json_lines();
    ASSERT_GE(lines.size(), 2u);
    // The dump is the last line, so the answer to print scene is the one before it.
    EXPECT_EQ(lines[lines.size() - 2]["scene"], 0);
}

TEST(SettingsScript, PrintShowsAnObjectAndItsUiState) {
    TempDir dir;
    // Types through the path Canvas/ScoreInput and prints through ayardegis.yazi; both must lead
    // to the same object for the text to come back.
    auto r =
        run_script(dir, "scene 6\ntype Canvas/ScoreInput \"hello there\"\nprint ayardegis.yazi\n"
                        "print Canvas/Title\nprint No/Such\n");
    EXPECT_EQ(r.status, 1) << "a name that finds nothing is reported";
    auto lines = r.json_lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0]["name"], "ScoreInput");
    EXPECT_EQ(lines[0]["text"], "hello there");
    EXPECT_EQ(lines[0]["position"], (nlohmann::json{0.0, 0.0, 0.0}));
    EXPECT_EQ(lines[1]["text"], "AYARLAR");
    EXPECT_TRUE(lines[1].contains("color"));
    EXPECT_TRUE(lines[2].contains("error"));
}

TEST(SettingsScript, BadScriptsStopBeforeAnythingRuns) {
    struct Case {
        const char* script;
        const char* expected;
    };
    const Case cases[] = {
        {"scene 6\njump 3\n", ".vhs:3: unknown command \"jump\""},
        {"scene 6\n\n# comment\nframes -1\n", ".vhs:5: frames takes"},
        {"key down shift\n", "unknown key"},
        {"dt 0\n", "dt takes"},
        {"type A \"open\n", "unclosed quote"},
        {"call nodot\n", "Class.operation"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        // The valid store command in front would write to the settings file if commands ran as
        // they were read. The missing file shows that the whole script is checked first.
        auto r = run_script(dir, std::string("store int puan 5\n") + c.script);
        // Status 2 means the script was refused, as against 1 for a run in which some command
        // failed.
        EXPECT_EQ(r.status, 2) << c.script;
        EXPECT_NE(r.err.find(c.expected), std::string::npos) << c.script << " -> " << r.err;
        EXPECT_FALSE(std::filesystem::exists(dir / "data/settings.db"))
            << "nothing ran: " << c.script;
    }
}

TEST(SettingsScript, CountAndMissingScenes) {
    TempDir dir;
    auto r = run_script(dir, "scene 42\nprint scene\ncount Player\n");
    auto lines = r.json_lines();
    ASSERT_GE(lines.size(), 2u);
    // A scene that does not exist is still the current one, marked as missing, and counting a tag
    // in it gives 0, not an error.
    EXPECT_EQ(lines[0], (nlohmann::json{{"scene", 42}, {"missing", true}}));
    EXPECT_EQ(lines[1], (nlohmann::json{{"tag", "Player"}, {"count", 0}}));
}
