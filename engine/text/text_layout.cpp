// Text layout in two passes: measure and break lines, then place glyphs. A line's height follows
// its largest character, so <size> tags grow the line they are on.
#include "engine/text/text_layout.h"

#include <algorithm>

namespace engine {

namespace {

using Line = TextLayoutScratch::Line;

bool is_space(uint32_t cp) {
    return cp == ' ' || cp == '\t';
}

float char_size(const StyledChar& c, const TextBox& box) {
    return c.style.size * box.scale;
}

float advance_of(const FontAtlas& font, const std::vector<StyledChar>& text, size_t i,
                 const TextBox& box) {
    const StyledChar& c = text[i];
    float adv = font.glyph(c.code_point, c.style.bold).advance;
    if (i + 1 < text.size() && text[i + 1].style.bold == c.style.bold)
        adv += font.kerning(c.code_point, text[i + 1].code_point, c.style.bold);
    return adv * char_size(c, box);
}

void finish_line(const FontAtlas& font, const std::vector<StyledChar>& text, const TextBox& box,
                 Line line, std::vector<Line>& lines) {
    line.width = 0.0f;
    float biggest = 0.0f;
    for (size_t i = line.begin; i < line.end; ++i) {
        line.width += advance_of(font, text, i, box);
        biggest = std::max(biggest, char_size(text[i], box));
    }
    // Trailing blanks take no room: a wrapped line stays centred.
    for (size_t i = line.end; i > line.begin && is_space(text[i - 1].code_point); --i)
        line.width -= advance_of(font, text, i - 1, box);
    if (biggest == 0.0f) // an empty line keeps the height of the text around it
        biggest = line.begin < text.size() ? char_size(text[line.begin], box)
                  : text.empty()           ? box.scale * 24.0f
                                           : char_size(text.back(), box);
    line.ascent = font.ascent() * biggest;
    line.descent = font.descent() * biggest;
    line.height = font.line_height() * biggest;
    lines.push_back(line);
}

void break_lines(const FontAtlas& font, const std::vector<StyledChar>& text, const TextBox& box,
                 std::vector<Line>& lines) {
    lines.clear();
    const float limit = box.max.x - box.min.x;
    Line line;
    float width = 0.0f;
    size_t last_space = SIZE_MAX;
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t cp = text[i].code_point;
        if (cp == '\n' || cp == '\r') {
            // "\r\n" is one break, as is a lone "\r"; neither is drawn.
            line.end = i;
            finish_line(font, text, box, line, lines);
            if (cp == '\r' && i + 1 < text.size() && text[i + 1].code_point == '\n')
                ++i;
            line.begin = i + 1;
            width = 0.0f;
            last_space = SIZE_MAX;
            continue;
        }
        float adv = advance_of(font, text, i, box);
        if (box.wrap && limit > 0.0f && !is_space(cp) && width + adv > limit &&
            last_space != SIZE_MAX) {
            line.end = last_space + 1;
            finish_line(font, text, box, line, lines);
            line.begin = last_space + 1;
            width = 0.0f;
            for (size_t k = line.begin; k < i; ++k)
                width += advance_of(font, text, k, box);
            last_space = SIZE_MAX;
        }
        if (is_space(cp))
            last_space = i;
        width += adv;
    }
    line.end = text.size();
    finish_line(font, text, box, line, lines);
}

float aligned_x(HAlign h, float left, float right, float width) {
    switch (h) {
    case HAlign::Left:
        return left;
    case HAlign::Right:
        return right - width;
    case HAlign::Center:
        break;
    }
    return (left + right - width) * 0.5f;
}

Vec2 block_size(const std::vector<Line>& lines) {
    Vec2 size{0.0f};
    for (const Line& l : lines) {
        size.x = std::max(size.x, l.width);
        size.y += l.height;
    }
    return size;
}

// The mark of cut text: one "…", or three full stops for a font without it.
struct Dots {
    uint32_t code_point;
    size_t count;
};

// Replaces the characters of `line` from where the dots (in the style of the line's last
// character) no longer fit within `limit` to its end with the dots; a line that fits whole keeps
// its text and gets the dots. The text's storage is reused: nothing is allocated once it has
// grown to its size.
void cut_line(const FontAtlas& font, std::vector<StyledChar>& text, const TextBox& box,
              const Line& line, float limit, Dots dots) {
    const size_t from = line.end > line.begin ? line.end - 1 : line.begin;
    if (from >= text.size())
        return;
    const TextStyle style = text[from].style;
    const float dots_width = float(dots.count) * font.glyph(dots.code_point, style.bold).advance *
                             style.size * box.scale;
    size_t k = line.begin;
    float width = 0.0f;
    while (k < line.end) {
        float adv = advance_of(font, text, k, box);
        if (width + adv + dots_width > limit)
            break;
        width += adv;
        ++k;
    }
    while (k > line.begin && is_space(text[k - 1].code_point))
        --k;
    text.erase(text.begin() + std::ptrdiff_t(k), text.begin() + std::ptrdiff_t(line.end));
    text.insert(text.begin() + std::ptrdiff_t(k), dots.count, StyledChar{dots.code_point, style});
}

TextBox unwrapped(const TextBox& box) {
    TextBox b = box;
    b.wrap = false;
    return b;
}

} // namespace

float fit_text_scale(const FontAtlas& font, const std::vector<StyledChar>& text, const TextBox& box,
                     float min_scale, TextLayoutScratch& scratch) {
    const Vec2 block = measure_text(font, text, unwrapped(box), scratch);
    const Vec2 room = box.max - box.min;
    float factor = 1.0f;
    if (block.x > room.x && block.x > 0.0f)
        factor = std::min(factor, room.x / block.x);
    if (block.y > room.y && block.y > 0.0f)
        factor = std::min(factor, room.y / block.y);
    // A hair under the exact fit, so rounding never leaves the line a fraction too wide.
    if (factor < 1.0f)
        factor *= 0.999f;
    return std::max(box.scale * factor, std::min(min_scale, box.scale));
}

void cut_with_ellipsis(const FontAtlas& font, std::vector<StyledChar>& text, const TextBox& box,
                       TextLayoutScratch& scratch) {
    const TextBox b = unwrapped(box);
    std::vector<Line>& lines = scratch.lines;
    break_lines(font, text, b, lines);
    const float limit = box.max.x - box.min.x;
    const float room = box.max.y - box.min.y;
    size_t keep = 0;
    float used = 0.0f;
    for (const Line& l : lines) {
        if (keep > 0 && used + l.height > room + 0.01f)
            break;
        used += l.height;
        ++keep;
    }
    const bool dropped = keep < lines.size();
    if (dropped) {
        text.erase(text.begin() + std::ptrdiff_t(lines[keep - 1].end), text.end());
        lines.resize(keep);
    }
    const Dots dots = font.has_glyph(0x2026, false) ? Dots{0x2026, 1} : Dots{'.', 3};
    // From the last line up, so cutting one leaves the earlier lines' indices as they are.
    for (size_t n = lines.size(); n-- > 0;)
        if (lines[n].width > limit + 0.01f || (dropped && n + 1 == lines.size()))
            cut_line(font, text, b, lines[n], limit, dots);
}

Vec2 measure_text(const FontAtlas& font, const std::vector<StyledChar>& text, const TextBox& box,
                  TextLayoutScratch& scratch) {
    break_lines(font, text, box, scratch.lines);
    return block_size(scratch.lines);
}

Vec2 layout_text(const FontAtlas& font, const std::vector<StyledChar>& text, const TextBox& box,
                 TextLayoutScratch& scratch, std::vector<GlyphQuad>& out) {
    std::vector<Line>& lines = scratch.lines;
    break_lines(font, text, box, lines);
    // Right-to-left runs in the order they are drawn.
    const std::vector<StyledChar>& shown = display_order(text, lines, scratch.bidi);
    const Vec2 block = block_size(lines);
    const float block_height = block.y;
    // The first line's top: the block's top edge, placed in the box.
    float top = box.max.y;
    if (box.v == VAlign::Middle)
        top = (box.min.y + box.max.y + block_height) * 0.5f;
    else if (box.v == VAlign::Bottom)
        top = box.min.y + block_height;
    // Half the leading above and below each line, as the line's height includes it.
    for (const Line& l : lines) {
        float baseline = top - (l.height - l.ascent - l.descent) * 0.5f - l.ascent;
        float pen = aligned_x(box.h, box.min.x, box.max.x, l.width);
        for (size_t i = l.begin; i < l.end; ++i) {
            const StyledChar& c = shown[i];
            const Glyph& g = font.glyph(c.code_point, c.style.bold);
            float s = char_size(c, box);
            if (g.visible && c.style.color.a > 0.0f)
                out.push_back(GlyphQuad{{pen + g.min.x * s, baseline + g.min.y * s},
                                        {pen + g.max.x * s, baseline + g.max.y * s},
                                        g.uv0,
                                        g.uv1,
                                        c.style.color,
                                        c.style.italic});
            pen += advance_of(font, shown, i, box);
        }
        top -= l.height;
    }
    return block;
}

} // namespace engine
