// Text for drawing: UTF-8 decoding, rich-text tags, the glyph atlas and its fallbacks, and line
// layout in a box.
#include <gtest/gtest.h>

#include "engine/text/font_atlas.h"
#include "engine/text/rich_text.h"
#include "engine/text/text_layout.h"
#include "engine/text/utf8_decode.h"
#include "support/temp_dir.h"

using namespace engine;

namespace {

// The loop has no increment: next_code_point takes `i` by reference and moves it past what it
// read. It ends only because broken input moves `i` on too.
std::u32string decode(std::string_view s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();)
        out += char32_t(next_code_point(s, i));
    return out;
}

// Gives exactly one char for each styled character, with '#' for anything beyond ASCII, so
// comparing the result checks the number of characters as well as their text.
std::string plain_text(const std::vector<StyledChar>& chars) {
    std::string out;
    for (const StyledChar& c : chars)
        out += c.code_point < 0x80 ? char(c.code_point) : '#';
    return out;
}

// Regular faces come first, then bold. The paths start at VH_SOURCE_DIR, so the result does not
// depend on the directory the tests run from.
FontFiles asset_fonts() {
    std::filesystem::path dir = std::filesystem::path(VH_SOURCE_DIR) / "assets" / "fonts";
    return {{dir / "DejaVuSans.ttf"}, {dir / "DejaVuSans-Bold.ttf"}};
}

// Built on the first call and kept until the process ends, so the tests that use it share one
// atlas. Nobody reads its messages; the builtin() assertion in the Turkish letters test is what
// shows that the font files did not load.
const FontAtlas& shared_atlas() {
    static std::vector<std::string> messages;
    static std::unique_ptr<FontAtlas> atlas = FontAtlas::build(asset_fonts(), messages);
    return *atlas;
}

} // namespace

TEST(Utf8Decode, ReadsTurkishLettersAndReplacesBrokenSequences) {
    EXPECT_EQ(decode("ığüşöçİ"), U"ığüşöçİ");
    EXPECT_EQ(decode("a\xC4"), U"a\uFFFD");       // cut short at the end
    // Only the lead byte is replaced. The 'x' is not a continuation byte, so it must survive as
    // its own character.
    EXPECT_EQ(decode("\xC4x"), U"\uFFFDx");       // a lead byte without its continuation
    // The two bytes carry the value 0x2F but give one replacement for the pair, not one for each
    // byte. The three surrogate bytes below likewise give one.
    EXPECT_EQ(decode("\xC0\xAF"), U"\uFFFD");     // overlong '/'
    EXPECT_EQ(decode("\xED\xA0\x80"), U"\uFFFD"); // a surrogate
    EXPECT_EQ(decode("\x80z"), U"\uFFFDz");       // a stray continuation byte
    // Four bytes join as 0x1F << 12 | 0x14 << 6 | 0x28, which is 0x1F528, beyond the 16-bit range.
    EXPECT_EQ(decode("\xF0\x9F\x94\xA8"), U"\U0001F528");
}

TEST(RichText, TagsAreTakenOutAndBecomeStyle) {
    TextStyle base;
    base.color = {1, 1, 1, 1};
    base.size = 20;
    std::vector<StyledChar> out;
    parse_rich_text("a<b>b</b><color=#FF000080>c</color><size=40>d</size><i>e</i>", base, out);
    ASSERT_EQ(plain_text(out), "abcde");
    EXPECT_FALSE(out[0].style.bold);
    EXPECT_TRUE(out[1].style.bold);
    // Eight hex digits end in alpha: 0x80 is 128, hence 128 / 255.
    EXPECT_EQ(out[2].style.color, Color(1, 0, 0, 128 / 255.0f));
    EXPECT_FLOAT_EQ(out[3].style.size, 40.0f);
    EXPECT_TRUE(out[4].style.italic);
    EXPECT_EQ(out[4].style.color, base.color);
    EXPECT_FLOAT_EQ(out[4].style.size, 20.0f);
}

TEST(RichText, NestingAndUnbalancedTags) {
    TextStyle base;
    std::vector<StyledChar> out;
    // Colours nest like a stack: the first closing tag returns from blue to the enclosing red, the
    // second to the base colour.
    parse_rich_text("<color=red>r<color=blue>b</color>r</color>w</b></size>", base, out);
    ASSERT_EQ(plain_text(out), "rbrw"); // closing tags with nothing open are dropped
    EXPECT_EQ(out[0].style.color, Color(1, 0, 0, 1));
    EXPECT_EQ(out[1].style.color, Color(0, 0, 1, 1));
    EXPECT_EQ(out[2].style.color, Color(1, 0, 0, 1));
    EXPECT_EQ(out[3].style.color, base.color);
    // `out` still holds the first result here, so the check looks only at its last character.
    parse_rich_text("<b>open to the end", base, out);
    EXPECT_TRUE(out.back().style.bold);
}

TEST(RichText, WhatIsNotATagStaysText) {
    struct Case {
        const char* text;
        const char* shown;
    };
    // A tag with a bad value stays as text and opens nothing. In the "nope" case the closing tag
    // is still recognised, so it is dropped and only the opening one shows.
    const Case cases[] = {
        {"a < b > c", "a < b > c"},
        {"<3", "<3"},
        {"<color=nope>x</color>", "<color=nope>x"},
        {"<size=-4>x", "<size=-4>x"},
        {"<unknown>x", "<unknown>x"},
        {"<color=\"#0F0\">x", "x"},
        {"<b", "<b"},
    };
    for (const Case& c : cases) {
        std::vector<StyledChar> out;
        parse_rich_text(c.text, TextStyle{}, out);
        EXPECT_EQ(plain_text(out), c.shown) << c.text;
    }
}

TEST(ParseColor, HexFormsAndNames) {
    Color c;
    EXPECT_TRUE(parse_color("#FFF", c));
    EXPECT_EQ(c, Color(1, 1, 1, 1));
    EXPECT_TRUE(parse_color("#00ff0033", c));
    // Lower-case digits work as well, and the last pair is alpha: 0x33 is 51, so 51 / 255 = 0.2.
    EXPECT_EQ(c, Color(0, 1, 0, 0x33 / 255.0f));
    EXPECT_TRUE(parse_color("yellow", c));
    EXPECT_FALSE(parse_color("#12345", c));
    EXPECT_FALSE(parse_color("#GGGGGG", c));
    EXPECT_FALSE(parse_color("", c));
}

TEST(FontAtlas, HasTheLettersOfTurkishInBothFaces) {
    const FontAtlas& atlas = shared_atlas();
    // Stops the test if the built-in face was used, since the checks below are about the real font
    // files.
    ASSERT_FALSE(atlas.builtin());
    for (char32_t cp : std::u32string(U"ıİğĞşŞüÜöÖçÇâ€…▶")) {
        EXPECT_TRUE(atlas.has_glyph(cp, false)) << uint32_t(cp);
        EXPECT_TRUE(atlas.has_glyph(cp, true)) << uint32_t(cp);
        EXPECT_TRUE(atlas.glyph(cp, false).visible);
    }
    // Bold is its own face: a wider 'W'.
    EXPECT_GT(atlas.glyph('W', true).advance, atlas.glyph('W', false).advance);
    // A letter no font has draws as the hollow box, never as nothing.
    const Glyph& missing = atlas.glyph(0x4E2D, false);
    // uv0 is a glyph's corner in the atlas texture, so equal values mean the same picture is
    // drawn.
    EXPECT_EQ(missing.uv0, atlas.missing_glyph().uv0);
    EXPECT_NE(missing.uv0, atlas.glyph('?', false).uv0);
    EXPECT_TRUE(missing.visible);
    EXPECT_GT(atlas.ascent(), 0.5f);
    // The small tolerance lets a font with no extra line gap pass despite rounding.
    EXPECT_GT(atlas.line_height(), atlas.ascent() + atlas.descent() - 1e-4f);
}

TEST(FontAtlas, MissingOrBrokenFilesFallBackWithAMessage) {
    testing_support::TempDir dir;
    dir.write("not-a-font.ttf", "this is text");
    FontFiles regular_only = asset_fonts();
    // Only the bold file is missing here, so the atlas must keep the real regular face and not
    // turn to the built-in one.
    regular_only.bold = {dir / "missing-bold.ttf"};
    struct Case {
        FontFiles files;
        bool builtin;
        std::vector<std::string> said; // each appears in some message
    };
    const Case cases[] = {
        {{{dir / "missing.ttf"}, {dir / "missing-bold.ttf"}}, true, {"missing.ttf", "built-in"}},
        {{{dir / "not-a-font.ttf"}, {}}, true, {"not a font", "built-in"}},
        {regular_only, false, {"missing-bold.ttf", "bold text is drawn with the regular font"}},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so a message from an earlier case cannot satisfy this one.
        std::vector<std::string> messages;
        auto atlas = FontAtlas::build(c.files, messages);
        ASSERT_NE(atlas, nullptr);
        EXPECT_EQ(atlas->builtin(), c.builtin);
        for (const std::string& s : c.said) {
            bool found = false;
            for (const std::string& m : messages)
                found = found || m.find(s) != std::string::npos;
            EXPECT_TRUE(found) << s;
        }
        // Whatever the fonts, ASCII draws.
        EXPECT_TRUE(atlas->glyph('A', false).visible);
        EXPECT_TRUE(atlas->glyph('A', true).visible);
        EXPECT_GT(atlas->width() * atlas->height(), 0);
    }
}

TEST(FontAtlas, TheBuiltInFaceDrawsNonAsciiAsQuestionMarks) {
    std::vector<std::string> messages;
    auto atlas = FontAtlas::build(FontFiles{}, messages);
    ASSERT_TRUE(atlas->builtin());
    // Unlike the loaded fonts, which show the hollow box for a letter they lack, this face shows
    // its '?'.
    EXPECT_EQ(atlas->glyph(U'ş', false).uv0, atlas->glyph('?', false).uv0);
}

namespace {

struct Laid {
    std::vector<GlyphQuad> quads;
    Vec2 size;
};

// Runs the whole path from markup to quads, so tags and newlines in `text` take effect. `size` is
// only the base size: a size tag overrides it and box.scale multiplies it.
Laid lay(const std::string& text, TextBox box, float size = 20.0f) {
    TextStyle style;
    style.size = size;
    std::vector<StyledChar> chars;
    parse_rich_text(text, style, chars);
    TextLayoutScratch scratch;
    Laid out;
    out.size = layout_text(shared_atlas(), chars, box, scratch, out.quads);
    return out;
}

// The lowest x and lowest y over all quads, which may come from different glyphs. With no quads it
// returns the 1e9 start value, so callers need text that draws something.
Vec2 ink_min(const Laid& l) {
    Vec2 m{1e9f};
    for (const auto& q : l.quads)
        m = glm::min(m, q.min);
    return m;
}
Vec2 ink_max(const Laid& l) {
    Vec2 m{-1e9f};
    for (const auto& q : l.quads)
        m = glm::max(m, q.max);
    return m;
}

} // namespace

TEST(TextLayout, CentredTextSitsInTheMiddleOfItsBox) {
    TextBox box{{100, 100}, {300, 160}};
    Laid l = lay("HOLA", box);
    ASSERT_EQ(l.quads.size(), 4u);
    // The box spans 100 to 300 and 100 to 160, so its middle is (200, 130). The default alignment
    // centres on both axes.
    Vec2 centre = (ink_min(l) + ink_max(l)) * 0.5f;
    EXPECT_NEAR(centre.x, 200.0f, 2.0f);
    EXPECT_NEAR(centre.y, 130.0f, 3.0f);
}

TEST(TextLayout, AlignmentPlacesLinesAtTheEdges) {
    TextBox box{{0, 0}, {500, 100}, HAlign::Left, VAlign::Top, false, 1.0f};
    Laid top_left = lay("Hi", box);
    EXPECT_NEAR(ink_min(top_left).x, 0.0f, 3.0f);
    // y grows upward, so text at the top has its ink just under 100, and text at the bottom has it
    // just above 0.
    EXPECT_GT(ink_max(top_left).y, 85.0f);
    EXPECT_LT(ink_max(top_left).y, 100.0f);
    box.h = HAlign::Right;
    box.v = VAlign::Bottom;
    Laid bottom_right = lay("Hi", box);
    EXPECT_NEAR(ink_max(bottom_right).x, 500.0f, 3.0f);
    EXPECT_GT(ink_min(bottom_right).y, 0.0f);
    EXPECT_LT(ink_max(bottom_right).y, 25.0f);
}

TEST(TextLayout, WrapsAtSpacesAndBreaksAtNewlines) {
    TextBox narrow{{0, 0}, {120, 200}};
    Laid wrapped = lay("aaaa bbbb cccc", narrow);
    TextBox wide{{0, 0}, {1000, 200}};
    Laid one_line = lay("aaaa bbbb cccc", wide);
    // One line's height is the unit here, so more than 1.5 of it means at least two lines.
    EXPECT_GT(wrapped.size.y, one_line.size.y * 1.5f);
    EXPECT_LE(wrapped.size.x, 120.0f);
    // A word longer than the box stays whole on its line.
    Laid long_word = lay("abcdefghijklmnop", narrow);
    EXPECT_FLOAT_EQ(long_word.size.y, one_line.size.y);
    Laid two = lay("a\nb", wide);
    EXPECT_NEAR(two.size.y, one_line.size.y * 2.0f, 1e-3f);
    EXPECT_LT(two.quads[1].max.y, two.quads[0].min.y); // b is below a
    // A carriage return and line feed is one break and draws nothing.
    for (const char* text : {"a\r\nb", "a\rb"}) {
        Laid crlf = lay(text, wide);
        EXPECT_EQ(crlf.quads.size(), two.quads.size()) << text;
        EXPECT_NEAR(crlf.size.y, two.size.y, 1e-3f) << text;
    }
    // Two breaks in a row leave an empty line that still takes its full height: a, blank, b.
    EXPECT_NEAR(lay("a\r\n\r\nb", wide).size.y, one_line.size.y * 3.0f, 1e-3f);
    TextBox no_wrap = narrow;
    no_wrap.wrap = false;
    EXPECT_FLOAT_EQ(lay("aaaa bbbb cccc", no_wrap).size.y, one_line.size.y);
}

TEST(TextLayout, SizeTagsGrowTheirLineAndScaleMultiplies) {
    TextBox box{{0, 0}, {1000, 200}};
    Laid plain = lay("x", box);
    Laid big = lay("<size=40>x</size>", box);
    // 40 is twice the base size of 20 that lay() uses, so the line is twice as high. A box scale
    // of 2 on plain text must reach the same height.
    EXPECT_NEAR(big.size.y, plain.size.y * 2.0f, 1e-3f);
    box.scale = 2.0f;
    EXPECT_NEAR(lay("x", box).size.y, big.size.y, 1e-3f);
    EXPECT_TRUE(lay("", box).quads.empty());
    EXPECT_TRUE(lay("   ", box).quads.empty());
}
