// The text of "type PATH TEXT" written without quotes: the rest of the line after the path as
// written, without the blanks around it. Fuzzing the parser found a carriage return after the
// path left at the text's start; the line was also cut at the first place the path's letters
// occurred, so a short path such as "t" typed "ype t ...".
#include <algorithm>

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

TEST(ScriptTypeText, TheFuzzedScriptTypesWithoutTheCarriageReturnAfterThePath) {
    // The input the fuzzer found: the path is followed by a carriage return, which separates
    // words and so must not begin the typed text either. It also held NUL bytes, which a script
    // may not: byte for byte it is refused at its first NUL, and with those NULs made 0x01 it
    // types as it should.
    std::string script("scene 6\ntype \x01\x00\x7f\xff%\x9en\x15"
                       "ayardegiclickstep\xff\xff"
                       "0@b\x0b\x00\x00\x00t\re menu, c frascene2j\x9e%\xff\x7f\x00\x00"
                       "ayarsetstep and a scrgi\nclick setvas/Seco",
                       116);
    try {
        app::parse_script(script);
        ADD_FAILURE() << "a script with a NUL byte was taken";
    } catch (const app::ScriptError& e) {
        EXPECT_NE(std::string(e.what()).find("NUL byte at column 7"), std::string::npos)
            << e.what();
    }
    std::replace(script.begin(), script.end(), '\0', '\x01');
    const auto commands = app::parse_script(script);
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[1].args[0].size(), 35u);
    EXPECT_EQ(commands[1].args[1], std::string("e menu, c frascene2j\x9e%\xff\x7f\x01\x01"
                                               "ayarsetstep and a scrgi",
                                               49));
}
