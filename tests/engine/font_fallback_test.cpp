// The font chain behind the glyph atlas: a letter the main face lacks comes from the first
// fallback that has it, bold takes from regular what no bold face has, and a letter no face has
// draws as the hollow box, never as '?' or nothing.
#include <gtest/gtest.h>

#include "engine/text/font_atlas.h"
#include "support/temp_dir.h"

using namespace engine;

namespace {

const std::filesystem::path kAssets = std::filesystem::path(VH_SOURCE_DIR) / "assets" / "fonts";
// The CJK face scripts/setup installs (fonts-wqy-microhei); it has no Arabic.
const std::filesystem::path kCjk = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

constexpr uint32_t kZhong = 0x4E2D;       // 中: only the CJK face has it
constexpr uint32_t kHieroglyph = 0x13000; // no face here has Egyptian hieroglyphs

FontFiles dejavu_then_cjk() {
    return {{kAssets / "DejaVuSans.ttf"}, {kAssets / "DejaVuSans-Bold.ttf"}, {{kCjk, 0}}, {}};
}

bool same_place(const Glyph& a, const Glyph& b) {
    return a.uv0 == b.uv0 && a.uv1 == b.uv1;
}

class FontFallback : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(kCjk))
            GTEST_SKIP() << kCjk << " is not installed (scripts/setup installs it)";
        chain = FontAtlas::build(dejavu_then_cjk(), messages);
        cjk_only = FontAtlas::build(FontFiles{{kCjk}, {}}, messages);
        dejavu_only = FontAtlas::build(FontFiles{{kAssets / "DejaVuSans.ttf"}, {}}, messages);
    }
    std::vector<std::string> messages;
    std::unique_ptr<FontAtlas> chain, cjk_only, dejavu_only;
};

} // namespace

TEST_F(FontFallback, ALetterOnlyTheSecondFontHasComesFromIt) {
    ASSERT_FALSE(dejavu_only->has_glyph(kZhong, false));
    EXPECT_TRUE(chain->has_glyph(kZhong, false));
    const Glyph& zhong = chain->glyph(kZhong, false);
    const Glyph& from_cjk = cjk_only->glyph(kZhong, false);
    EXPECT_TRUE(zhong.visible);
    EXPECT_FALSE(same_place(zhong, chain->missing_glyph()));
    EXPECT_FLOAT_EQ(zhong.advance, from_cjk.advance);
    EXPECT_EQ(zhong.min, from_cjk.min);
    EXPECT_EQ(zhong.max, from_cjk.max);
    // What the first font has still comes from the first font: the CJK face's Latin is wider.
    EXPECT_FLOAT_EQ(chain->glyph('a', false).advance, dejavu_only->glyph('a', false).advance);
    EXPECT_NE(chain->glyph('a', false).advance, cjk_only->glyph('a', false).advance);
    // Metrics of lines are the main face's.
    EXPECT_FLOAT_EQ(chain->ascent(), dejavu_only->ascent());
}

TEST_F(FontFallback, ALetterNoFontHasIsAHollowBox) {
    EXPECT_FALSE(chain->has_glyph(kHieroglyph, false));
    const Glyph& box = chain->glyph(kHieroglyph, false);
    EXPECT_TRUE(same_place(box, chain->missing_glyph()));
    EXPECT_TRUE(box.visible);
    EXPECT_GT(box.advance, 0.3f);
    EXPECT_FALSE(same_place(box, chain->glyph('?', false)));
    // The box is hollow: ink on its edge, none in its middle.
    const Glyph& g = chain->missing_glyph();
    const int w = chain->width(), h = chain->height();
    auto pixel = [&](float u, float v) {
        return chain->pixels()[size_t(int(v * float(h))) * size_t(w) + size_t(int(u * float(w)))];
    };
    const Vec2 mid = (g.uv0 + g.uv1) * 0.5f;
    EXPECT_EQ(pixel(mid.x, mid.y), 0);
    EXPECT_EQ(pixel(g.uv0.x + 0.5f / float(w), mid.y), 255);
    EXPECT_EQ(pixel(mid.x, g.uv1.y - 0.5f / float(h)), 255);
    // Marks that only steer text take no room and show nothing, whatever the fonts.
    for (uint32_t cp : {0x200Du, 0x200Fu, 0xFE0Fu, uint32_t('\t')}) {
        const Glyph& mark = cjk_only->glyph(cp, false);
        EXPECT_FALSE(mark.visible) << cp;
        EXPECT_FALSE(same_place(mark, cjk_only->missing_glyph())) << cp;
    }
    EXPECT_FLOAT_EQ(cjk_only->glyph('\t', false).advance, cjk_only->glyph(' ', false).advance);
}

TEST_F(FontFallback, BoldTakesWhatNoBoldFaceHasFromRegular) {
    const Glyph& bold = chain->glyph(kZhong, true);
    const Glyph& regular = chain->glyph(kZhong, false);
    EXPECT_TRUE(chain->has_glyph(kZhong, true));
    EXPECT_TRUE(same_place(bold, regular));
    EXPECT_FLOAT_EQ(bold.advance, regular.advance);
    // Letters the bold face has stay bold.
    EXPECT_GT(chain->glyph(U'Ω', true).advance, chain->glyph(U'Ω', false).advance);
    EXPECT_TRUE(same_place(chain->glyph(kHieroglyph, true), chain->missing_glyph()));
}

TEST(FontFallbackFiles, AMissingFallbackIsSkippedQuietlyABrokenOneIsSaid) {
    testing_support::TempDir dir;
    dir.write("broken.ttf", "not a font at all");
    FontFiles files{{kAssets / "DejaVuSans.ttf"},
                    {kAssets / "DejaVuSans-Bold.ttf"},
                    {{dir / "not-installed.ttf", 0}, {dir / "broken.ttf", 0}},
                    {}};
    std::vector<std::string> messages;
    auto atlas = FontAtlas::build(files, messages);
    ASSERT_FALSE(atlas->builtin());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("broken.ttf"), std::string::npos);
    EXPECT_NE(messages[0].find("not a font"), std::string::npos);
    EXPECT_TRUE(atlas->glyph('A', false).visible);
}
