// Building the glyph atlas with stb_truetype's packer. The atlas is baked once at a large size
// with room between glyphs, so that mipmaps serve small text without glyphs bleeding together.
#include "engine/render/font_atlas.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stb_truetype.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_easy_font.h>
#pragma GCC diagnostic pop

namespace engine {

namespace {

constexpr float kBakeEm = 56.0f; // pixels per em in the atlas
constexpr int kPadding = 4;
constexpr uint32_t kDenseEnd = 0x250; // code points below this are looked up by index

// What the game writes: ASCII, Latin-1 and Latin Extended-A (Turkish ı ş ğ İ among them),
// typographic punctuation, arrows and shapes for on-screen controls.
std::vector<int> atlas_code_points() {
    std::vector<int> cps;
    for (int c = 0x20; c < 0x7F; ++c)
        cps.push_back(c);
    for (int c = 0xA0; c < 0x180; ++c)
        cps.push_back(c);
    for (int c : {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026,
                  0x20AC, 0x2190, 0x2191, 0x2192, 0x2193, 0x25A0, 0x25B2, 0x25B6,
                  0x25BC, 0x25C0, 0x25CF, 0x2605, 0x2606, 0x2713, 0x2715, 0xFFFD})
        cps.push_back(c);
    return cps;
}

bool read_file(const std::filesystem::path& p, std::vector<uint8_t>& out) {
    std::ifstream in(p, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !out.empty();
}

bool is_font(const std::vector<uint8_t>& data) {
    stbtt_fontinfo info;
    int offset = stbtt_GetFontOffsetForIndex(data.data(), 0);
    return offset >= 0 && stbtt_InitFont(&info, data.data(), offset) != 0;
}

// The first of `candidates` that reads as a font; failures are described in `messages`.
bool load_face_file(const std::vector<std::filesystem::path>& candidates, const char* what,
                    std::vector<uint8_t>& out, std::vector<std::string>& messages) {
    for (const auto& p : candidates) {
        if (!read_file(p, out)) {
            messages.push_back(std::string(what) + " font " + p.string() + " cannot be read");
            continue;
        }
        if (!is_font(out)) {
            messages.push_back(std::string(what) + " font " + p.string() + " is not a font file");
            continue;
        }
        return true;
    }
    out.clear();
    return false;
}

} // namespace

struct FontAtlas::Face {
    std::vector<uint8_t> ttf; // kept for kerning lookups; empty for the built-in face
    stbtt_fontinfo info{};
    float em_scale = 0.0f; // font units to em
    std::vector<Glyph> dense = std::vector<Glyph>(kDenseEnd);
    std::vector<bool> present = std::vector<bool>(kDenseEnd);
    std::vector<std::pair<uint32_t, Glyph>> extra; // sorted by code point

    void add(uint32_t cp, const Glyph& g) {
        if (cp < kDenseEnd) {
            dense[cp] = g;
            present[cp] = true;
        } else {
            extra.emplace_back(cp, g);
        }
    }
    const Glyph* find(uint32_t cp) const {
        if (cp < kDenseEnd)
            return present[cp] ? &dense[cp] : nullptr;
        auto it = std::lower_bound(extra.begin(), extra.end(), cp,
                                   [](const auto& e, uint32_t c) { return e.first < c; });
        return it != extra.end() && it->first == cp ? &it->second : nullptr;
    }
};

FontAtlas::FontAtlas() = default;
FontAtlas::~FontAtlas() = default;

std::unique_ptr<FontAtlas> FontAtlas::build(const FontFiles& files,
                                            std::vector<std::string>& messages) {
    std::unique_ptr<FontAtlas> atlas(new FontAtlas());
    std::vector<uint8_t> regular, bold;
    bool have_regular = load_face_file(files.regular, "regular", regular, messages);
    bool have_bold = have_regular && load_face_file(files.bold, "bold", bold, messages);
    if (have_regular && !have_bold)
        messages.emplace_back("bold text is drawn with the regular font");
    if (have_regular && atlas->pack_truetype(regular, have_bold ? &bold : nullptr))
        return atlas;
    if (have_regular)
        messages.emplace_back("the fonts do not fit the glyph atlas");
    messages.emplace_back("text is drawn with the built-in font (ASCII only)");
    atlas->make_builtin();
    return atlas;
}

bool FontAtlas::pack_truetype(const std::vector<uint8_t>& regular,
                              const std::vector<uint8_t>* bold) {
    const std::vector<int> cps = atlas_code_points();
    const int n = int(cps.size());
    std::vector<stbtt_packedchar> packed_regular(cps.size()), packed_bold(cps.size());
    const int sizes[][2] = {{1024, 1024}, {2048, 1024}, {2048, 2048}};
    bool packed = false;
    for (const auto& size : sizes) {
        width_ = size[0];
        height_ = size[1];
        pixels_.assign(size_t(width_) * size_t(height_), 0);
        stbtt_pack_context pc;
        if (!stbtt_PackBegin(&pc, pixels_.data(), width_, height_, 0, kPadding, nullptr))
            return false;
        stbtt_pack_range range{};
        range.font_size = STBTT_POINT_SIZE(kBakeEm);
        range.array_of_unicode_codepoints = const_cast<int*>(cps.data());
        range.num_chars = n;
        range.chardata_for_range = packed_regular.data();
        packed = stbtt_PackFontRanges(&pc, regular.data(), 0, &range, 1) != 0;
        if (packed && bold != nullptr) {
            range.chardata_for_range = packed_bold.data();
            packed = stbtt_PackFontRanges(&pc, bold->data(), 0, &range, 1) != 0;
        }
        stbtt_PackEnd(&pc);
        if (packed)
            break;
    }
    if (!packed)
        return false;

    auto make_face = [&](const std::vector<uint8_t>& ttf,
                         const std::vector<stbtt_packedchar>& pcs) {
        auto face = std::make_unique<Face>();
        face->ttf = ttf;
        stbtt_InitFont(&face->info, face->ttf.data(),
                       stbtt_GetFontOffsetForIndex(face->ttf.data(), 0));
        face->em_scale = stbtt_ScaleForMappingEmToPixels(&face->info, 1.0f);
        for (int i = 0; i < n; ++i) {
            const stbtt_packedchar& p = pcs[size_t(i)];
            Glyph g;
            g.uv0 = {float(p.x0) / float(width_), float(p.y0) / float(height_)};
            g.uv1 = {float(p.x1) / float(width_), float(p.y1) / float(height_)};
            g.min = {p.xoff / kBakeEm, -p.yoff2 / kBakeEm};
            g.max = {p.xoff2 / kBakeEm, -p.yoff / kBakeEm};
            g.advance = p.xadvance / kBakeEm;
            g.visible = p.x1 > p.x0 && p.y1 > p.y0;
            face->add(uint32_t(cps[size_t(i)]), g);
        }
        std::sort(face->extra.begin(), face->extra.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        return face;
    };
    regular_ = make_face(regular, packed_regular);
    if (bold != nullptr)
        bold_ = make_face(*bold, packed_bold);

    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&regular_->info, &ascent, &descent, &gap);
    ascent_ = float(ascent) * regular_->em_scale;
    descent_ = -float(descent) * regular_->em_scale;
    line_height_ = float(ascent - descent + gap) * regular_->em_scale;
    return true;
}

// The built-in face: stb_easy_font's segment glyphs drawn into the atlas four pixels a unit.
// Its cells are 12 units tall with the baseline at 7; ten units make an em.
void FontAtlas::make_builtin() {
    constexpr int kScale = 4, kCellH = 12 * kScale, kCellW = 16 * kScale, kPerRow = 16;
    builtin_ = true;
    bold_.reset();
    regular_ = std::make_unique<Face>();
    width_ = kCellW * kPerRow;
    height_ = kCellH * 6;
    pixels_.assign(size_t(width_) * size_t(height_), 0);
    std::vector<char> quads(64 * 64);
    for (int c = 0x20; c < 0x7F; ++c) {
        int cell_x = ((c - 0x20) % kPerRow) * kCellW;
        int cell_y = ((c - 0x20) / kPerRow) * kCellH;
        char text[2] = {char(c), 0};
        int count = stb_easy_font_print(0, 0, text, nullptr, quads.data(), int(quads.size()));
        for (int q = 0; q < count; ++q) {
            const float* v0 = reinterpret_cast<const float*>(quads.data() + q * 64);
            const float* v2 = reinterpret_cast<const float*>(quads.data() + q * 64 + 32);
            for (int y = int(v0[1] * kScale); y < int(v2[1] * kScale); ++y)
                for (int x = int(v0[0] * kScale); x < int(v2[0] * kScale); ++x)
                    if (x >= 0 && x < kCellW && y >= 0 && y < kCellH)
                        pixels_[size_t(cell_y + y) * size_t(width_) + size_t(cell_x + x)] = 255;
        }
        float advance = float(stb_easy_font_width(text));
        Glyph g;
        g.uv0 = {float(cell_x) / float(width_), float(cell_y) / float(height_)};
        g.uv1 = {float(cell_x + int(advance) * kScale) / float(width_),
                 float(cell_y + kCellH) / float(height_)};
        g.min = {0.0f, -0.5f};
        g.max = {advance / 10.0f, 0.7f};
        g.advance = advance / 10.0f;
        g.visible = count > 0;
        regular_->add(uint32_t(c), g);
    }
    ascent_ = 0.7f;
    descent_ = 0.3f;
    line_height_ = 1.2f;
}

const FontAtlas::Face& FontAtlas::face(bool bold) const {
    return bold && bold_ ? *bold_ : *regular_;
}

bool FontAtlas::has_glyph(uint32_t code_point, bool bold) const {
    return face(bold).find(code_point) != nullptr;
}

const Glyph& FontAtlas::glyph(uint32_t code_point, bool bold) const {
    const Face& f = face(bold);
    if (const Glyph* g = f.find(code_point))
        return *g;
    return *f.find('?');
}

float FontAtlas::kerning(uint32_t left, uint32_t right, bool bold) const {
    const Face& f = face(bold);
    if (f.ttf.empty())
        return 0.0f;
    return float(stbtt_GetCodepointKernAdvance(&f.info, int(left), int(right))) * f.em_scale;
}

} // namespace engine
