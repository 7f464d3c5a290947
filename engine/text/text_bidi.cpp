// Each line is reordered on its own after lines are broken, as the bidi algorithm asks. Lines run
// left to right, as the game's UI is laid out: a leaderboard row "3. <Arabic name> 7900" keeps
// its rank on the left. (Text that wraps a name in U+2068 ... U+2069 isolates keeps the score
// after the name too.) ICU works in UTF-16; the characters are mapped to their units and back.
#include "engine/text/text_bidi.h"

#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/ushape.h>
#include <unicode/utf16.h>

namespace engine {

namespace {

bool is_right_to_left(uint32_t cp) {
    if (cp < 0x590)
        return false;
    switch (u_charDirection(UChar32(cp))) {
    case U_RIGHT_TO_LEFT:
    case U_RIGHT_TO_LEFT_ARABIC:
    case U_RIGHT_TO_LEFT_EMBEDDING:
    case U_RIGHT_TO_LEFT_OVERRIDE:
    case U_RIGHT_TO_LEFT_ISOLATE:
        return true;
    default:
        return false;
    }
}

} // namespace

BidiScratch::~BidiScratch() {
    if (bidi != nullptr)
        ubidi_close(bidi);
}

bool has_right_to_left(const std::vector<StyledChar>& text) {
    for (const StyledChar& c : text)
        if (is_right_to_left(c.code_point))
            return true;
    return false;
}

void display_line(std::vector<StyledChar>& chars, size_t begin, size_t end, BidiScratch& s) {
    s.units.clear();
    s.unit_char.clear();
    for (size_t i = begin; i < end; ++i) {
        const UChar32 cp = UChar32(chars[i].code_point);
        if (U_IS_BMP(cp)) {
            s.units.push_back(char16_t(cp));
            s.unit_char.push_back(i);
        } else {
            s.units.push_back(char16_t(U16_LEAD(cp)));
            s.units.push_back(char16_t(U16_TRAIL(cp)));
            s.unit_char.insert(s.unit_char.end(), 2, i);
        }
    }
    const int32_t n = int32_t(s.units.size());
    if (n == 0)
        return;
    UErrorCode status = U_ZERO_ERROR;
    if (s.bidi == nullptr)
        s.bidi = ubidi_open();
    if (s.bidi == nullptr)
        return;
    ubidi_setPara(s.bidi, s.units.data(), n, UBIDI_LTR, nullptr, &status);
    s.visual.resize(size_t(n));
    ubidi_getVisualMap(s.bidi, s.visual.data(), &status);
    if (U_FAILURE(status))
        return; // drawn in logical order rather than not at all

    // Joined forms, same length: a lam-alef ligature leaves a space beside it, which draws as
    // nothing. Shaping that fails leaves the letters as they are.
    s.shaped.resize(size_t(n));
    UErrorCode shape_status = U_ZERO_ERROR;
    u_shapeArabic(s.units.data(), n, s.shaped.data(), n,
                  U_SHAPE_LETTERS_SHAPE | U_SHAPE_TEXT_DIRECTION_LOGICAL |
                      U_SHAPE_LENGTH_FIXED_SPACES_NEAR,
                  &shape_status);
    if (U_FAILURE(shape_status))
        s.shaped = s.units;

    s.line.clear();
    for (int32_t v = 0; v < n; ++v) {
        const int32_t u = s.visual[size_t(v)];
        if (u < 0 || (u > 0 && s.unit_char[size_t(u)] == s.unit_char[size_t(u - 1)]))
            continue; // the second unit of a pair: its character was taken at the first
        StyledChar c = chars[s.unit_char[size_t(u)]];
        if (U16_IS_SINGLE(s.units[size_t(u)])) {
            const char16_t shaped = s.shaped[size_t(u)];
            c.code_point = shaped == u' ' && s.units[size_t(u)] != u' ' ? 0x200B : shaped;
        }
        if ((ubidi_getLevelAt(s.bidi, u) & 1) != 0)
            c.code_point = uint32_t(u_charMirror(UChar32(c.code_point)));
        s.line.push_back(c);
    }
    std::copy(s.line.begin(), s.line.end(), chars.begin() + std::ptrdiff_t(begin));
}

} // namespace engine
