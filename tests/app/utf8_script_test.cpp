// Scripted runs and text that is not UTF-8: printed with U+FFFD and flagged, never ending the
// run; a byte-order mark before the first command; a NUL byte in a script.
#include <gtest/gtest.h>

#include "support/run_process.h"
#include "support/temp_dir.h"

using nlohmann::json;
using testing_support::run_game_script;
using testing_support::TempDir;

namespace {

const std::string kReplacement = "\xEF\xBF\xBD"; // U+FFFD

testing_support::ProcessResult run_script(const TempDir& dir, const std::string& script,
                                          const std::vector<std::string>& extra = {}) {
    dir.write("script.vhs", script);
    return run_game_script(dir / "script.vhs", dir / "data", extra);
}

} // namespace

TEST(Utf8Script, InvalidBytesArePrintedAsReplacementCharactersAndFlagged) {
    TempDir dir;
    auto r = run_script(dir,
                        "scene 6\n"
                        "type ayardegis.yazi \"a\xFF"
                        "b\"\n"
                        "print ayardegis.yazi\n"
                        "echo cut \xC3\n"
                        "echo fine \xC3\xA7\n"
                        "store text oyuncu \"\xFE\xFFZ\"\n"
                        "store text name \"Çağrı\"\n",
                        {"--dump-store"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    auto lines = r.json_lines();
    ASSERT_EQ(lines.size(), 4u) << r.out << r.err;
    EXPECT_EQ(lines[0]["text"], "a" + kReplacement + "b");
    EXPECT_EQ(lines[0]["invalid_utf8"], true);
    EXPECT_EQ(lines[1], (json{{"echo", "cut " + kReplacement}, {"invalid_utf8", true}}));
    EXPECT_EQ(lines[2], (json{{"echo", "fine ç"}})) << "valid text is not flagged";
    // The dump: each bad byte is one replacement; stored values are objects, the flag is not.
    EXPECT_EQ(lines[3]["oyuncu"]["value"], kReplacement + kReplacement + "Z");
    EXPECT_EQ(lines[3]["name"]["value"], "Çağrı");
    EXPECT_EQ(lines[3]["invalid_utf8"], true);
}

TEST(Utf8Script, AByteOrderMarkBeforeTheFirstCommandIsSkipped) {
    TempDir dir;
    auto r = run_script(dir, "\xEF\xBB\xBF"
                             "echo first\n\xEF\xBB\xBF"
                             "echo second\n");
    // Only a mark at the very start is an editor's: one further on is part of a command.
    EXPECT_EQ(r.status, 2) << r.out << r.err;
    EXPECT_NE(r.err.find("script.vhs:2: unknown command"), std::string::npos) << r.err;
    auto ok = run_script(dir, "\xEF\xBB\xBF"
                              "echo first\n");
    EXPECT_EQ(ok.status, 0) << ok.err;
    ASSERT_EQ(ok.json_lines().size(), 1u) << ok.out;
    EXPECT_EQ(ok.json_lines()[0], (json{{"echo", "first"}}));
}

TEST(Utf8Script, ANulByteIsReportedWithItsLineAndColumn) {
    TempDir dir;
    auto r = run_script(dir, std::string("echo one\necho t\0o\n", 18));
    EXPECT_EQ(r.status, 2) << r.out << r.err;
    EXPECT_NE(r.err.find("script.vhs:2: a NUL byte at column 7"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "") << "nothing of the script ran";
}
