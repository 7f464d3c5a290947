// Colour codes of any length: a code longer than eight hex digits is refused before its digits
// are read (they once overran an eight-digit array), and its tag then stays ordinary text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/rich_text.h"

using namespace engine;

namespace {

std::u32string code_points(const std::vector<StyledChar>& chars) {
    std::u32string out;
    for (const StyledChar& c : chars)
        out += char32_t(c.code_point);
    return out;
}

} // namespace

TEST(RichTextHexLength, CodesOfOtherLengthsAreRefusedWhateverTheirDigits) {
    const char* const refused[] = {"#1234",
                                   "#1234567",
                                   "#123456789",
                                   "#FF000c000",
                                   "#FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF",
                                   "#"};
    for (const char* code : refused) {
        Color c{0.25f};
        EXPECT_FALSE(parse_color(code, c)) << code;
        EXPECT_EQ(c, Color(0.25f)) << code << " left the colour as it was";
    }
    Color c{0.0f};
    EXPECT_TRUE(parse_color("#FF000C00", c));
    EXPECT_EQ(c, Color(1.0f, 0.0f, 12.0f / 255.0f, 0.0f));
}

TEST(RichTextHexLength, TheFuzzedLabelKeepsItsTooLongTagAsText) {
    // The input the fuzzer found, byte for byte: a stray byte in a bold tag, then a colour tag
    // whose code is nine digits long and never closed by '>' until after "color".
    const std::string text = "<b\xac></b> <color=#FF000c000color>";
    std::vector<StyledChar> out;
    parse_rich_text(text, TextStyle{}, out);
    const std::u32string shown = code_points(out);
    EXPECT_EQ(shown, U"<b\uFFFD> <color=#FF000c000color>");
    for (const StyledChar& ch : out)
        EXPECT_EQ(ch.style.color, TextStyle{}.color);
}
