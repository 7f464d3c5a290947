// The glyph atlas: a cache of glyphs by code point and weight, filled on demand from the font
// chain and shelf-packed into an image that grows by doubling its height. When the largest image
// is full it starts over empty and glyphs are rasterised again as they are next asked for; the
// renderer rebuilds quads made before that (uv_generation) and re-uploads the image (generation).
// Glyphs are baked at a large size with room between them, so that mipmaps serve small text
// without glyphs bleeding together.
#include "engine/text/font_atlas.h"

#include <algorithm>
#include <unicode/uchar.h>
#include <unordered_map>

#include "engine/text/text_font_face.h"
#include "engine/text/text_shelf_packer.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_easy_font.h>
#pragma GCC diagnostic pop

namespace engine {

namespace {

constexpr int kBakeEm = 56; // pixels per em in the atlas
constexpr int kPadding = 4; // empty pixels around each glyph
// Glyphs start on a multiple of 8 pixels, the texel of the mip level small text reads, so the
// tops and left edges of letters stay crisp there instead of landing mid-texel.
constexpr int kLead = 8;

int round_up(int n) {
    return (n + 7) / 8 * 8;
}

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0; // the glyph's ink, padding excluded
};

// Code points that take no room and show nothing when no font draws them: joiners, direction
// marks, variation selectors, controls. A tab is a blank as wide as a space.
bool draws_as_nothing(uint32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp < 0xA0) ||
           u_hasBinaryProperty(UChar32(cp), UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
}

} // namespace

struct FontAtlas::Cache {
    // Ink: a glyph in the image; Blank: nothing to draw; Missing: the hollow box; Regular: a
    // bold letter no bold face has, drawn as the regular one.
    enum class Kind { Ink, Blank, Missing, Regular };
    struct Entry {
        Glyph glyph;
        Kind kind = Kind::Blank;
        int face = -1; // into faces
        uint32_t index = 0;
        PixelRect rect;
        bool placed = false; // rect holds the glyph in the current image
    };

    FontAtlasLimits limits;
    FontLibrary library;
    std::vector<std::unique_ptr<FontFace>> faces;
    std::vector<int> regular_chain, bold_chain; // bold_chain empty: bold is drawn regular
    std::unordered_map<uint64_t, Entry> entries;
    Entry missing;
    ShelfPacker packer{0, 0};
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    uint64_t generation = 1, uv_generation = 1;
    GlyphBitmap scratch;
    // The built-in face: ASCII by code point; anything else draws as '?'.
    std::vector<Glyph> builtin;

    static uint64_t key(uint32_t cp, bool bold) { return (uint64_t(cp) << 1) | (bold ? 1 : 0); }

    const std::vector<int>& chain(bool bold) const { return bold ? bold_chain : regular_chain; }

    // The first face of the chain that has the code point; -1 when none has.
    int face_for(uint32_t cp, bool bold, uint32_t& index) const {
        for (int f : chain(bold)) {
            index = faces[size_t(f)]->glyph_index(cp);
            if (index != 0)
                return f;
        }
        return -1;
    }

    void set_uv(Entry& e) const {
        const float w = float(width), h = float(height);
        e.glyph.uv0 = {float(e.rect.x) / w, float(e.rect.y) / h};
        e.glyph.uv1 = {float(e.rect.x + e.rect.w) / w, float(e.rect.y + e.rect.h) / h};
    }

    // Room for a w x h bitmap, growing the image or starting it over when it is full.
    bool make_room(int w, int h, PixelRect& rect) {
        PackedRect at;
        const int cell_w = round_up(kLead + w + kPadding), cell_h = round_up(kLead + h + kPadding);
        while (!packer.place(cell_w, cell_h, at)) {
            if (height < limits.max_height)
                grow(std::min(height * 2, limits.max_height));
            else if (!start_over())
                return false;
        }
        rect = {at.x + kLead, at.y + kLead, w, h};
        return true;
    }

    void grow(int new_height) {
        height = new_height;
        pixels.resize(size_t(width) * size_t(height), 0);
        packer.grow_to(height);
        for (auto& [k, e] : entries)
            if (e.placed && (e.kind == Kind::Ink || e.kind == Kind::Missing))
                set_uv(e);
        if (missing.placed)
            set_uv(missing);
        ++generation;
        ++uv_generation;
    }

    // Forgets every glyph's place; false when the image was already empty (a glyph that big
    // never fits).
    bool start_over() {
        if (packer.empty())
            return false;
        for (auto& [k, e] : entries)
            if (e.kind == Kind::Ink || e.kind == Kind::Missing)
                e.placed = false;
        missing.placed = false;
        std::fill(pixels.begin(), pixels.end(), uint8_t(0));
        packer.clear();
        ++generation;
        ++uv_generation;
        return true;
    }

    void copy_in(const GlyphBitmap& b, const PixelRect& r) {
        for (int y = 0; y < b.height; ++y)
            std::copy_n(b.pixels.begin() + std::ptrdiff_t(y) * b.width, b.width,
                        pixels.begin() + std::ptrdiff_t(r.y + y) * width + r.x);
        ++generation;
    }

    // The hollow box drawn for a letter no face has: visible, so a name never loses a letter
    // silently, and plainly not a letter.
    void place_missing() {
        constexpr int kW = kBakeEm / 2, kH = kBakeEm * 7 / 10, kStroke = 3;
        GlyphBitmap& b = scratch;
        b.width = kW;
        b.height = kH;
        b.pixels.assign(size_t(kW * kH), 0);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (x < kStroke || x >= kW - kStroke || y < kStroke || y >= kH - kStroke)
                    b.pixels[size_t(y * kW + x)] = 255;
        if (!make_room(kW, kH, missing.rect))
            return;
        copy_in(b, missing.rect);
        missing.placed = true;
        missing.kind = Kind::Missing;
        set_uv(missing);
        const float em = float(kBakeEm);
        missing.glyph.min = {0.06f, 0.0f};
        missing.glyph.max = {0.06f + float(kW) / em, float(kH) / em};
        missing.glyph.advance = 0.12f + float(kW) / em;
        missing.glyph.visible = true;
    }

    // Rasterises an entry's glyph into the image; false leaves it unplaced.
    bool place(Entry& e) {
        if (e.kind == Kind::Missing) {
            if (!missing.placed)
                place_missing();
            e.rect = missing.rect;
            e.glyph.uv0 = missing.glyph.uv0;
            e.glyph.uv1 = missing.glyph.uv1;
            e.placed = missing.placed;
            return e.placed;
        }
        return faces[size_t(e.face)]->rasterise(e.index, scratch) && place_scratch(e);
    }

    // Puts the bitmap just rasterised into `scratch` in the image as `e`'s glyph.
    bool place_scratch(Entry& e) {
        if (!make_room(scratch.width, scratch.height, e.rect))
            return false;
        copy_in(scratch, e.rect);
        e.placed = true;
        set_uv(e);
        return true;
    }

    // A new entry: its face, metrics and, when it has ink, its place in the image.
    Entry& add(uint32_t cp, bool bold, int face, uint32_t index) {
        Entry& e = entries[key(cp, bold)];
        GlyphBitmap& b = scratch;
        e.face = face;
        e.index = index;
        if (face >= 0 && faces[size_t(face)]->rasterise(index, b)) {
            const float em = float(kBakeEm);
            e.glyph.min = {float(b.left) / em, float(b.top - b.height) / em};
            e.glyph.max = {float(b.left + b.width) / em, float(b.top) / em};
            e.glyph.advance = b.advance / em;
            e.glyph.visible = b.width > 0 && b.height > 0;
            e.kind = e.glyph.visible ? Kind::Ink : Kind::Blank;
            e.placed = e.kind == Kind::Blank || place_scratch(e);
        } else if (draws_as_nothing(cp)) {
            e.kind = Kind::Blank;
            e.glyph = Glyph{};
            if (cp == '\t')
                e.glyph.advance = lookup(' ', false).glyph.advance;
            e.placed = true;
        } else {
            if (!missing.placed)
                place_missing();
            e.kind = Kind::Missing;
            e.glyph = missing.glyph;
            place(e);
        }
        return e;
    }

    Entry& lookup(uint32_t cp, bool bold) {
        auto it = entries.find(key(cp, bold));
        if (it != entries.end()) {
            if (it->second.kind == Kind::Regular)
                return lookup(cp, false);
            if (!it->second.placed)
                place(it->second);
            return it->second;
        }
        uint32_t index = 0;
        int face = face_for(cp, bold, index);
        if (face < 0 && bold) { // the bold faces lack it: the regular glyph stands in
            Entry& e = entries[key(cp, bold)];
            e.kind = Kind::Regular;
            e.placed = true;
            return lookup(cp, false);
        }
        return add(cp, bold, face, index);
    }
};

FontAtlas::FontAtlas() : cache_(std::make_unique<Cache>()) {}
FontAtlas::~FontAtlas() = default;

std::unique_ptr<FontAtlas> FontAtlas::build(const FontFiles& files,
                                            std::vector<std::string>& messages,
                                            const FontAtlasLimits& limits) {
    std::unique_ptr<FontAtlas> atlas(new FontAtlas());
    Cache& c = *atlas->cache_;
    c.limits = limits;
    c.limits.width = std::max(limits.width, 64);
    c.limits.first_height = std::max(limits.first_height, 64);
    c.limits.max_height = std::max(limits.max_height, c.limits.first_height);
    if (atlas->open_faces(files, messages)) {
        c.width = c.limits.width;
        c.height = c.limits.first_height;
        c.pixels.assign(size_t(c.width) * size_t(c.height), 0);
        c.packer = ShelfPacker(c.width, c.height);
        c.place_missing();
        return atlas;
    }
    messages.emplace_back("text is drawn with the built-in font (ASCII only)");
    atlas->make_builtin();
    return atlas;
}

namespace {

// Opens the first candidate that loads; what fails is said in `messages`.
std::unique_ptr<FontFace> open_first(const FontLibrary& library,
                                     const std::vector<std::filesystem::path>& candidates,
                                     const char* what, std::vector<std::string>& messages) {
    for (const auto& p : candidates) {
        std::string error;
        if (auto face = FontFace::open(library, p, 0, kBakeEm, error))
            return face;
        messages.push_back(std::string(what) + " font " + p.string() + " " + error);
    }
    return nullptr;
}

// Adds the fallbacks that load to `faces` and their places to `chain`. One that is not there
// is simply not installed; one that is there and fails is said in `messages`.
void open_fallbacks(const FontLibrary& library, const std::vector<FontSource>& sources,
                    std::vector<std::unique_ptr<FontFace>>& faces, std::vector<int>& chain,
                    std::vector<std::string>& messages) {
    for (const FontSource& s : sources) {
        std::error_code ec;
        if (!std::filesystem::exists(s.path, ec))
            continue;
        std::string error;
        auto face = FontFace::open(library, s.path, s.index, kBakeEm, error);
        if (!face) {
            messages.push_back("fallback font " + s.path.string() + " " + error);
            continue;
        }
        chain.push_back(int(faces.size()));
        faces.push_back(std::move(face));
    }
}

} // namespace

bool FontAtlas::open_faces(const FontFiles& files, std::vector<std::string>& messages) {
    Cache& c = *cache_;
    auto regular = open_first(c.library, files.regular, "regular", messages);
    if (!regular)
        return false;
    ascent_ = regular->ascent();
    descent_ = regular->descent();
    line_height_ = regular->line_height();
    c.regular_chain.push_back(int(c.faces.size()));
    c.faces.push_back(std::move(regular));
    open_fallbacks(c.library, files.fallback, c.faces, c.regular_chain, messages);
    if (auto bold = open_first(c.library, files.bold, "bold", messages)) {
        c.bold_chain.push_back(int(c.faces.size()));
        c.faces.push_back(std::move(bold));
        open_fallbacks(c.library, files.bold_fallback, c.faces, c.bold_chain, messages);
    } else {
        messages.emplace_back("bold text is drawn with the regular font");
    }
    return true;
}

// The built-in face: stb_easy_font's segment glyphs drawn into the atlas four pixels a unit.
// Its cells are 12 units tall with the baseline at 7; ten units make an em.
void FontAtlas::make_builtin() {
    constexpr int kScale = 4, kCellH = 12 * kScale, kCellW = 16 * kScale, kPerRow = 16;
    Cache& c = *cache_;
    builtin_ = true;
    c.width = kCellW * kPerRow;
    c.height = kCellH * 6;
    c.pixels.assign(size_t(c.width) * size_t(c.height), 0);
    c.builtin.assign(0x7F, Glyph{});
    std::vector<char> quads(64 * 64);
    for (int ch = 0x20; ch < 0x7F; ++ch) {
        int cell_x = ((ch - 0x20) % kPerRow) * kCellW;
        int cell_y = ((ch - 0x20) / kPerRow) * kCellH;
        char text[2] = {char(ch), 0};
        int count = stb_easy_font_print(0, 0, text, nullptr, quads.data(), int(quads.size()));
        for (int q = 0; q < count; ++q) {
            const float* v0 = reinterpret_cast<const float*>(quads.data() + q * 64);
            const float* v2 = reinterpret_cast<const float*>(quads.data() + q * 64 + 32);
            for (int y = int(v0[1] * kScale); y < int(v2[1] * kScale); ++y)
                for (int x = int(v0[0] * kScale); x < int(v2[0] * kScale); ++x)
                    if (x >= 0 && x < kCellW && y >= 0 && y < kCellH)
                        c.pixels[size_t(cell_y + y) * size_t(c.width) + size_t(cell_x + x)] = 255;
        }
        float advance = float(stb_easy_font_width(text));
        Glyph& g = c.builtin[size_t(ch)];
        g.uv0 = {float(cell_x) / float(c.width), float(cell_y) / float(c.height)};
        g.uv1 = {float(cell_x + int(advance) * kScale) / float(c.width),
                 float(cell_y + kCellH) / float(c.height)};
        g.min = {0.0f, -0.5f};
        g.max = {advance / 10.0f, 0.7f};
        g.advance = advance / 10.0f;
        g.visible = count > 0;
    }
    ascent_ = 0.7f;
    descent_ = 0.3f;
    line_height_ = 1.2f;
}

bool FontAtlas::has_glyph(uint32_t code_point, bool bold) const {
    if (builtin_)
        return code_point >= 0x20 && code_point < 0x7F;
    uint32_t index = 0;
    return cache_->face_for(code_point, bold, index) >= 0 ||
           (bold && cache_->face_for(code_point, false, index) >= 0);
}

const Glyph& FontAtlas::glyph(uint32_t code_point, bool bold) const {
    if (builtin_)
        return cache_->builtin[code_point >= 0x20 && code_point < 0x7F ? code_point : '?'];
    return cache_->lookup(code_point, bold).glyph;
}

const Glyph& FontAtlas::missing_glyph() const {
    if (builtin_)
        return cache_->builtin['?'];
    if (!cache_->missing.placed)
        cache_->place_missing();
    return cache_->missing.glyph;
}

float FontAtlas::kerning(uint32_t left, uint32_t right, bool bold) const {
    if (builtin_)
        return 0.0f;
    const Cache::Entry& l = cache_->lookup(left, bold);
    const Cache::Entry& r = cache_->lookup(right, bold);
    if (l.face < 0 || l.face != r.face)
        return 0.0f;
    return cache_->faces[size_t(l.face)]->kerning(l.index, r.index);
}

int FontAtlas::width() const {
    return cache_->width;
}
int FontAtlas::height() const {
    return cache_->height;
}
const std::vector<uint8_t>& FontAtlas::pixels() const {
    return cache_->pixels;
}
uint64_t FontAtlas::generation() const {
    return cache_->generation;
}
uint64_t FontAtlas::uv_generation() const {
    return cache_->uv_generation;
}

} // namespace engine
