// The fallback order matters: DejaVu draws Latin, Greek, Cyrillic, Arabic and Hebrew in the
// game's own look; Noto adds the scripts DejaVu has not; the CJK faces come last because they
// also carry Latin letters in another design.
#include "engine/text/text_font_chain.h"

namespace engine {

namespace {

const std::filesystem::path kDejaVu = "/usr/share/fonts/truetype/dejavu";
const std::filesystem::path kNoto = "/usr/share/fonts/truetype/noto";

// Noto's faces per script, by family name: NAME-Regular.ttf and NAME-Bold.ttf.
const char* const kNotoFamilies[] = {
    "NotoSans",         "NotoSansArabic",     "NotoSansHebrew",  "NotoSansArmenian",
    "NotoSansGeorgian", "NotoSansDevanagari", "NotoSansBengali", "NotoSansTamil",
    "NotoSansThai",     "NotoSansLao",        "NotoSansKhmer",   "NotoSansEthiopic",
    "NotoSansSinhala",  "NotoSansMyanmar",    "NotoSansSymbols", "NotoSansSymbols2",
};

// The CJK faces, regular weight first: Noto's collection where installed (index 2 is its
// Simplified Chinese design), else WenQuanYi Micro Hei (what scripts/setup installs: Chinese,
// Japanese kana and Korean Hangul in 1.6 MB), else Droid's fallback face. Only Noto's has a bold.
struct CjkFace {
    const char* path;
    int index;
    bool bold;
};
const CjkFace kCjkFaces[] = {
    {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 2, false},
    {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", 0, false},
    {"/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf", 0, false},
    {"/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc", 0, false},
    {"/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc", 2, true},
};

std::vector<FontSource> fallbacks(bool bold) {
    const std::string weight = bold ? "-Bold.ttf" : "-Regular.ttf";
    std::vector<FontSource> out;
    for (const char* family : kNotoFamilies)
        out.push_back(FontSource{kNoto / (family + weight), 0});
    for (const CjkFace& f : kCjkFaces)
        if (f.bold == bold)
            out.push_back(FontSource{f.path, f.index});
    return out;
}

} // namespace

FontFiles game_font_files(const std::filesystem::path& assets_dir) {
    return FontFiles{
        {assets_dir / "fonts" / "DejaVuSans.ttf", kDejaVu / "DejaVuSans.ttf"},
        {assets_dir / "fonts" / "DejaVuSans-Bold.ttf", kDejaVu / "DejaVuSans-Bold.ttf"},
        fallbacks(false),
        fallbacks(true),
    };
}

} // namespace engine
