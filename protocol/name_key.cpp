// Names folded the way players read them.

#include "protocol/name_key.h"

#include <unicode/normalizer2.h>
#include <unicode/stringpiece.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <stdexcept>

namespace protocol {
namespace {

constexpr UChar32 dotless_i = 0x0131;
constexpr UChar32 combining_dot_above = 0x0307;

// Default folding keeps dotless ı apart from i and turns İ into i with a combining dot, so a
// Turkish name typed in capitals and in small letters got different keys. Players read I, ı, İ
// and i as one letter in a name: all four become "i". Runs on the folded decomposition, where
// İ is "i" followed by U+0307 (after any marks that sort before it, such as a cedilla).
// Invisible characters are dropped too: new names may not hold them, and names stored before that
// rule then share the key of the name they look like. White space is read as players see it:
// none at either end, one space for any run of it inside, of whatever kind.
icu::UnicodeString as_read(const icu::UnicodeString& folded) {
    icu::UnicodeString out;
    bool on_i = false;  // the last base letter was i, and only combining marks followed
    bool space = false; // white space after something: one space before the next character
    for (int32_t i = 0; i < folded.length(); i = folded.moveIndex32(i, 1)) {
        UChar32 c = folded.char32At(i);
        if ((c == combining_dot_above && on_i) || is_invisible(static_cast<char32_t>(c))) {
            continue;
        }
        if (u_isUWhiteSpace(c)) {
            space = !out.isEmpty();
            on_i = false;
            continue;
        }
        if (space) {
            out.append(static_cast<UChar32>(' '));
            space = false;
        }
        if (c == dotless_i) {
            c = 'i';
        }
        if (u_getCombiningClass(c) == 0) {
            on_i = c == 'i';
        }
        out.append(c);
    }
    return out;
}

} // namespace

std::string name_key(std::string_view name) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) {
        throw std::runtime_error(std::string("ICU normalizer: ") + u_errorName(status));
    }
    const icu::UnicodeString text =
        icu::UnicodeString::fromUTF8(icu::StringPiece(name.data(), static_cast<int>(name.size())));
    icu::UnicodeString folded = nfd->normalize(text, status);
    folded.foldCase(U_FOLD_CASE_DEFAULT);
    const icu::UnicodeString key = nfc->normalize(as_read(folded), status);
    if (U_FAILURE(status)) {
        throw std::runtime_error(std::string("ICU name key: ") + u_errorName(status));
    }
    std::string out;
    key.toUTF8String(out);
    return out;
}

bool is_invisible(char32_t c) {
    const auto cp = static_cast<UChar32>(c);
    // Characters that draw as blank space in most fonts without being white space: the Hangul
    // fillers (not default-ignorable in every Unicode version), the blank Braille pattern, the
    // Khitan filler and the musical null notehead.
    for (const char32_t blank : {0x115F, 0x1160, 0x3164, 0xFFA0, 0x2800, 0x16FE4, 0x1D159}) {
        if (c == blank) {
            return true;
        }
    }
    return u_hasBinaryProperty(cp, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) ||
           u_hasBinaryProperty(cp, UCHAR_BIDI_CONTROL);
}

} // namespace protocol
