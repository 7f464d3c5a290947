// Laying out styled text in a box: lines broken at '\n' and, when wrapping, at the last space
// that fits; each line aligned on its own, the block placed in the box. Coordinates are y up
// (the UI's pixels, or em units for 3D text).
#pragma once

#include <vector>

#include "engine/math/types.h"
#include "engine/text/font_atlas.h"
#include "engine/text/rich_text.h"
#include "engine/text/text_bidi.h"

namespace engine {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

struct TextBox {
    Vec2 min{0.0f}, max{0.0f};
    HAlign h = HAlign::Center;
    VAlign v = VAlign::Middle;
    bool wrap = true;   // break lines wider than the box at spaces
    float scale = 1.0f; // multiplies every character's size
};

struct GlyphQuad {
    Vec2 min, max; // on screen, y up
    Vec2 uv0, uv1; // uv0 at the glyph's top left
    Color color;
    bool italic;
};

// Storage a caller keeps between calls so that laying out text every frame does not allocate.
struct TextLayoutScratch {
    struct Line {
        size_t begin = 0, end = 0; // characters [begin, end)
        float width = 0.0f, ascent = 0.0f, descent = 0.0f, height = 0.0f;
    };
    std::vector<Line> lines;
    BidiScratch bidi;
};

// The width and height the text's lines take in `box`, without placing glyphs.
Vec2 measure_text(const FontAtlas& font, const std::vector<StyledChar>& text, const TextBox& box,
                  TextLayoutScratch& scratch);

// For text that must fit `box` on unwrapped lines: the largest scale, no larger than
// `box.scale` and no smaller than `min_scale`, at which the block fits the box both ways.
float fit_text_scale(const FontAtlas& font, const std::vector<StyledChar>& text, const TextBox& box,
                     float min_scale, TextLayoutScratch& scratch);

// Cuts unwrapped text to `box`: the lines that do not fit below the first are dropped, and
// each line still wider than the box (or the last kept, when some were dropped) ends in "…"
// ("..." when the font has no such glyph) in its last kept character's style.
void cut_with_ellipsis(const FontAtlas& font, std::vector<StyledChar>& text, const TextBox& box,
                       TextLayoutScratch& scratch);

// Appends the glyphs of `text` to `out`; returns the bounds of the laid-out block's lines.
Vec2 layout_text(const FontAtlas& font, const std::vector<StyledChar>& text, const TextBox& box,
                 TextLayoutScratch& scratch, std::vector<GlyphQuad>& out);

} // namespace engine
