// Right-to-left text in display order: Arabic runs reversed inside Latin text and the other way
// round, numbers kept in their order, brackets mirrored, letters in their joined forms; text
// without right-to-left letters is handed back untouched.
#include <gtest/gtest.h>

#include "engine/text/text_bidi.h"
#include "engine/text/utf8_decode.h"

using namespace engine;

namespace {

struct Range {
    size_t begin, end;
};

// Each character's style size is its place in the logical text, so the display order can be
// read back from the sizes.
std::vector<StyledChar> numbered(std::string_view utf8) {
    std::vector<StyledChar> out;
    for (size_t i = 0; i < utf8.size();) {
        StyledChar c;
        c.code_point = next_code_point(utf8, i);
        c.style.size = float(out.size());
        out.push_back(c);
    }
    return out;
}

std::vector<int> order_of(const std::vector<StyledChar>& shown) {
    std::vector<int> out;
    for (const StyledChar& c : shown)
        out.push_back(int(c.style.size));
    return out;
}

std::u32string code_points(const std::vector<StyledChar>& shown) {
    std::u32string out;
    for (const StyledChar& c : shown)
        out += char32_t(c.code_point);
    return out;
}

} // namespace

TEST(TextBidi, DisplayOrderOfMixedLatinAndArabic) {
    struct Case {
        const char* what;
        const char* text;
        std::vector<int> order; // logical places, left to right
    };
    const Case cases[] = {
        // "Ali علي ok": a left-to-right line; the Arabic word alone is reversed.
        {"Arabic inside Latin", "Ali \u0639\u0644\u064A ok", {0, 1, 2, 3, 6, 5, 4, 7, 8, 9}},
        // "Ali علي 12": digits after Arabic letters join their run, keeping their own order.
        {"digits after Arabic", "Ali \u0639\u0644\u064A 12", {0, 1, 2, 3, 8, 9, 7, 6, 5, 4}},
        // "علي Ali": lines run left to right, so the Arabic word stays on the left.
        {"Latin after Arabic", "\u0639\u0644\u064A Ali", {2, 1, 0, 3, 4, 5, 6}},
        // "علي 42": a number after Arabic letters joins their run, keeping its own order.
        {"a number after Arabic", "\u0639\u0644\u064A 42", {4, 5, 3, 2, 1, 0}},
        // "3. ⁨علي⁩ 7900": a name in isolates keeps the score after it.
        {"an isolated name",
         "3. \u2068\u0639\u0644\u064A\u2069 7900",
         {0, 1, 2, 3, 6, 5, 4, 7, 8, 9, 10, 11, 12}},
        // Hebrew is right to left too: "שלום".
        {"Hebrew", "\u05E9\u05DC\u05D5\u05DD", {3, 2, 1, 0}},
    };
    for (const Case& c : cases) {
        const std::vector<StyledChar> text = numbered(c.text);
        BidiScratch scratch;
        const std::vector<Range> lines{{0, text.size()}};
        EXPECT_EQ(order_of(display_order(text, lines, scratch)), c.order) << c.what;
    }
}

TEST(TextBidi, EachLineIsOrderedOnItsOwn) {
    // Two lines of "عل": the second line's letters stay on the second line.
    const std::vector<StyledChar> text = numbered("\u0639\u0644 \u0639\u0644");
    BidiScratch scratch;
    const std::vector<Range> lines{{0, 3}, {3, 5}};
    EXPECT_EQ(order_of(display_order(text, lines, scratch)), (std::vector<int>{1, 0, 2, 4, 3}));
}

TEST(TextBidi, ArabicLettersTakeTheirJoinedFormsAndBracketsMirror) {
    struct Case {
        const char* what;
        const char* text;
        std::u32string shown; // left to right
    };
    const Case cases[] = {
        // beh beh: final form on the left, initial form on the right.
        {"two joined letters", "\u0628\u0628", U"\uFE90\uFE91"},
        // beh beh beh: final, medial, initial.
        {"a middle letter", "\u0628\u0628\u0628", U"\uFE90\uFE92\uFE91"},
        // lam alef: one ligature; the place the alef took draws nothing.
        {"lam-alef", "\u0644\u0627", U"\uFEFB\u200B"},
        // beh (beh) beh: inside the right-to-left run the brackets swap, so they still open
        // toward the word they hold.
        {"brackets", "\u0628(\u0628)\u0628", U"\uFE8F(\uFE8F)\uFE8F"},
    };
    for (const Case& c : cases) {
        const std::vector<StyledChar> text = numbered(c.text);
        BidiScratch scratch;
        const std::vector<Range> lines{{0, text.size()}};
        std::u32string shown = code_points(display_order(text, lines, scratch));
        if (std::string(c.what) == "lam-alef" && !shown.empty() && shown[0] == 0x200B)
            std::reverse(shown.begin(), shown.end()); // which side the blank takes is ICU's choice
        EXPECT_EQ(shown, c.shown) << c.what;
    }
}

TEST(TextBidi, LeftToRightTextIsHandedBackAsItIs) {
    const std::vector<StyledChar> text = numbered("Ayşe Ελένη 王小明 (1)");
    BidiScratch scratch;
    const std::vector<Range> lines{{0, text.size()}};
    EXPECT_EQ(&display_order(text, lines, scratch), &text);
    EXPECT_FALSE(has_right_to_left(text));
    EXPECT_TRUE(has_right_to_left(numbered("a\u200Fb"))); // a right-to-left mark
}
