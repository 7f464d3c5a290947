// UTF-8 decoding and text layout. The decoder must step through any bytes, one to four at a
// time, and hand back a code point only where the bytes are its shortest encoding. The layout
// must place any label's text in any box without a non-finite coordinate. The first four bytes
// choose the box (width, height, alignment, wrapping); the rest is the label's rich text.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/font_atlas.h"
#include "engine/text/rich_text.h"
#include "engine/text/text_font_chain.h"
#include "engine/text/text_layout.h"
#include "engine/text/utf8_decode.h"

namespace {

std::string encode_utf8(uint32_t cp) {
    std::string out;
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
    return out;
}

void check_decoder(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const size_t start = i;
        const uint32_t cp = engine::next_code_point(text, i);
        if (i <= start || i - start > 4 || i > text.size())
            abort();
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            abort();
        if (cp != engine::kReplacementChar && encode_utf8(cp) != text.substr(start, i - start))
            abort();
    }
}

// The game's own fonts in a small atlas, so that growing and starting over happen often.
const engine::FontAtlas& game_font() {
    static const std::unique_ptr<engine::FontAtlas> font = [] {
        std::vector<std::string> messages;
        return engine::FontAtlas::build(engine::game_font_files(VH_SOURCE_DIR "/assets"), messages,
                                        engine::FontAtlasLimits{512, 64, 256});
    }();
    return *font;
}

bool finite(engine::Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    check_decoder(all);
    if (size < 4)
        return 0;

    engine::TextBox box;
    box.min = {0.0f, 0.0f};
    box.max = {float(data[0]) * 8.0f, float(data[1]) * 4.0f};
    box.h = engine::HAlign(data[2] % 3);
    box.v = engine::VAlign((data[2] / 3) % 3);
    box.wrap = (data[2] & 0x80) != 0;
    box.scale = 0.25f + float(data[3] % 16) * 0.25f;
    const std::string_view text = all.substr(4);

    const engine::FontAtlas& font = game_font();
    std::vector<engine::StyledChar> chars;
    engine::parse_rich_text(text, engine::TextStyle{}, chars);
    engine::TextLayoutScratch scratch;
    std::vector<engine::GlyphQuad> quads;

    if (!finite(engine::measure_text(font, chars, box, scratch)))
        abort();
    const float fit = engine::fit_text_scale(font, chars, box, 0.1f, scratch);
    if (!(fit >= 0.1f && fit <= box.scale))
        abort();
    if (!finite(engine::layout_text(font, chars, box, scratch, quads)))
        abort();
    engine::cut_with_ellipsis(font, chars, box, scratch);
    engine::layout_text(font, chars, box, scratch, quads);
    for (const engine::GlyphQuad& q : quads)
        if (!finite(q.min) || !finite(q.max) || !finite(q.uv0) || !finite(q.uv1))
            abort();
    return 0;
}
