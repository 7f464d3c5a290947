// Right-to-left text in the order it is drawn: Arabic and Hebrew runs reversed by ICU's bidi
// algorithm (numbers and Latin words inside them keep their own order), brackets in such runs
// mirrored, and Arabic letters in their joined forms (initial, medial, final, lam-alef).
#pragma once

#include <string>
#include <vector>

#include "engine/text/rich_text.h"

struct UBiDi; // ICU's paragraph object

namespace engine {

// Storage kept between calls, so that redrawing right-to-left text allocates nothing. A copy
// starts empty.
class BidiScratch {
public:
    BidiScratch() = default;
    ~BidiScratch();
    BidiScratch(const BidiScratch&) {}
    BidiScratch& operator=(const BidiScratch&) { return *this; }

    std::vector<StyledChar> shown;

private:
    friend void display_line(std::vector<StyledChar>&, size_t, size_t, BidiScratch&);
    std::u16string units, shaped;
    std::vector<size_t> unit_char; // the character each UTF-16 unit belongs to
    std::vector<int> visual;       // logical unit at each visual place
    std::vector<StyledChar> line;
    UBiDi* bidi = nullptr;
};

// True when some character of `text` is written right to left.
bool has_right_to_left(const std::vector<StyledChar>& text);

// Puts the characters [begin, end) of `chars` (one line, read left to right) in display order:
// right-to-left runs reversed, Arabic letters joined.
void display_line(std::vector<StyledChar>& chars, size_t begin, size_t end, BidiScratch& scratch);

// `text` as drawn: `text` itself when nothing in it is right to left (the usual case costs one
// pass over the letters), else scratch.shown, a copy with each line reordered. It has the same
// length as `text`, so the lines' ranges hold for both.
template <typename Lines>
const std::vector<StyledChar>& display_order(const std::vector<StyledChar>& text,
                                             const Lines& lines, BidiScratch& scratch) {
    if (!has_right_to_left(text))
        return text;
    scratch.shown = text;
    for (const auto& l : lines)
        display_line(scratch.shown, l.begin, l.end, scratch);
    return scratch.shown;
}

} // namespace engine
