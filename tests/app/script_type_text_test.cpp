// The text of "type PATH TEXT" written without quotes: the rest of the line after the path as
// written. It was once cut at the first place the path's letters occurred in the line, so a
// short path such as "t" typed "ype t ..." (found by fuzzing the parser).
#include <gtest/gtest.h>

#include <string>

#include "app/script.h"

TEST(ScriptTypeText, TheTextIsTheRestOfTheLineAfterThePath) {
    struct Case {
        const char* line;
        const char* path;
        const char* typed;
    };
    const Case cases[] = {
        {"type t hello world", "t", "hello world"},
        {"type ype a b", "ype", "a b"},
        {"type e  x  y  ", "e", "x  y"},
        {"type \"a\\\"b\" two words", "a\"b", "two words"},
        {"type \"Canvas/Name Input\" Ali   Veli\r", "Canvas/Name Input", "Ali   Veli"},
        {"type p \r first second", "p", "first second"},
        {"\ttype\tInput\tone\ttwo\t", "Input", "one\ttwo"},
        {"type ayardegis.yazi \" -42 \"", "ayardegis.yazi", " -42 "},
    };
    for (const Case& c : cases) {
        const auto commands = app::parse_script(std::string(c.line) + "\n");
        ASSERT_EQ(commands.size(), 1u) << c.line;
        ASSERT_EQ(commands[0].args.size(), 2u) << c.line;
        EXPECT_EQ(commands[0].args[0], c.path) << c.line;
        EXPECT_EQ(commands[0].args[1], c.typed) << c.line;
    }
}

TEST(ScriptTypeText, TheFuzzedLineTypesWhatFollowsItsPath) {
    // The shape of the line the fuzzer found: a path that is a single letter also found inside
    // "type", followed by two words on a carriage-return line ending.
    const auto commands = app::parse_script("scene 6\ntype t\rclick step\r\n");
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[1].args[0], "t");
    EXPECT_EQ(commands[1].args[1], "click step");
}
