// The atlas fills as glyphs are asked for: it grows taller without moving what it holds (the uvs
// handed out follow the new height), and when it is as big as it may get it starts over, so
// every glyph asked for still shows its own letter.
#include <gtest/gtest.h>

#include "engine/text/font_atlas.h"

using namespace engine;

namespace {

const std::filesystem::path kAssets = std::filesystem::path(VH_SOURCE_DIR) / "assets" / "fonts";

// The glyph's pixels as its uvs find them in the atlas now.
std::vector<uint8_t> ink_at(const FontAtlas& atlas, const Glyph& g) {
    const int w = atlas.width(), h = atlas.height();
    const int x0 = int(std::lround(g.uv0.x * float(w))), x1 = int(std::lround(g.uv1.x * float(w)));
    const int y0 = int(std::lround(g.uv0.y * float(h))), y1 = int(std::lround(g.uv1.y * float(h)));
    std::vector<uint8_t> out;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            out.push_back(atlas.pixels()[size_t(y) * size_t(w) + size_t(x)]);
    return out;
}

std::unique_ptr<FontAtlas> small_atlas(int max_height) {
    std::vector<std::string> messages;
    return FontAtlas::build(
        FontFiles{{kAssets / "DejaVuSans.ttf"}, {kAssets / "DejaVuSans-Bold.ttf"}}, messages,
        FontAtlasLimits{256, 64, max_height});
}

} // namespace

TEST(FontAtlasGrowth, GrowingKeepsEveryGlyphWhereItsUvsSay) {
    auto atlas = small_atlas(1024);
    ASSERT_EQ(atlas->height(), 64);
    const Glyph& first = atlas->glyph('A', false); // references kept across the growth
    const Glyph& box = atlas->glyph(0x13000, false);
    const std::vector<uint8_t> first_ink = ink_at(*atlas, first);
    ASSERT_FALSE(first_ink.empty());
    const uint64_t uvs = atlas->uv_generation();
    uint64_t pixels = atlas->generation();

    std::vector<uint32_t> asked;
    std::vector<std::vector<uint8_t>> inks;
    for (uint32_t cp = 'B'; cp <= 'z' && atlas->height() < 512; ++cp) {
        inks.push_back(ink_at(*atlas, atlas->glyph(cp, cp % 2 == 0)));
        asked.push_back(cp);
        EXPECT_GT(atlas->generation(), pixels) << "each new glyph changes the image";
        pixels = atlas->generation();
    }
    ASSERT_GE(atlas->height(), 256) << "the letters did not make the atlas grow";
    EXPECT_EQ(atlas->width(), 256);
    EXPECT_GT(atlas->uv_generation(), uvs);
    EXPECT_EQ(atlas->pixels().size(), size_t(atlas->width() * atlas->height()));
    // The reference handed out before now carries the uvs of the taller image.
    EXPECT_EQ(ink_at(*atlas, first), first_ink);
    EXPECT_EQ(first.uv0, atlas->glyph('A', false).uv0);
    EXPECT_EQ(box.uv0, atlas->missing_glyph().uv0);
    EXPECT_EQ(box.uv1, atlas->missing_glyph().uv1);
    for (size_t i = 0; i < asked.size(); ++i)
        EXPECT_EQ(ink_at(*atlas, atlas->glyph(asked[i], asked[i] % 2 == 0)), inks[i]) << asked[i];
    // Asking again adds nothing.
    const uint64_t settled = atlas->generation();
    atlas->glyph('A', false);
    atlas->glyph('B', true);
    EXPECT_EQ(atlas->generation(), settled);
}

TEST(FontAtlasGrowth, AFullAtlasStartsOverAndRedrawsWhatIsAskedForAgain) {
    auto atlas = small_atlas(128);
    const std::vector<uint8_t> a_ink = ink_at(*atlas, atlas->glyph('A', false));
    const uint64_t uvs = atlas->uv_generation();
    // Far more letters than 256 x 128 pixels hold.
    for (uint32_t cp = 0x410; cp < 0x450; ++cp) // Cyrillic
        atlas->glyph(cp, false);
    EXPECT_EQ(atlas->height(), 128);
    EXPECT_GT(atlas->uv_generation(), uvs + 1) << "grew once, then started over";
    // 'A' is drawn again when asked for, and shows an A, not whatever took its old place.
    EXPECT_EQ(ink_at(*atlas, atlas->glyph('A', false)), a_ink);
    // The box for missing letters comes back too.
    const Glyph& box = atlas->glyph(0x13000, false);
    EXPECT_EQ(box.uv0, atlas->missing_glyph().uv0);
    EXPECT_FALSE(ink_at(*atlas, box).empty());
}
