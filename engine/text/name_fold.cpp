// Caseless matching through ICU: fold the canonical decomposition, make the i's one letter,
// recompose.
#include "engine/text/name_fold.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace engine {

namespace {

constexpr UChar32 kDotlessI = 0x0131;
constexpr UChar32 kCombiningDotAbove = 0x0307;

// Default folding keeps ı apart from i and turns İ into i with a combining dot above (which,
// decomposed, may follow other marks such as a cedilla): both become a plain i.
icu::UnicodeString one_i(const icu::UnicodeString& folded) {
    icu::UnicodeString out;
    bool on_i = false; // the last base letter was i, and only combining marks followed
    for (int32_t k = 0; k < folded.length(); k = folded.moveIndex32(k, 1)) {
        UChar32 c = folded.char32At(k);
        if (c == kCombiningDotAbove && on_i)
            continue;
        if (c == kDotlessI)
            c = 'i';
        if (u_getCombiningClass(c) == 0)
            on_i = c == 'i';
        out.append(c);
    }
    return out;
}

} // namespace

std::string fold_name(std::string_view utf8) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    const icu::UnicodeString text =
        icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), int32_t(utf8.size())));
    if (U_FAILURE(status)) { // no normaliser: letter case alone still folds
        icu::UnicodeString plain = text;
        std::string out;
        one_i(plain.foldCase(U_FOLD_CASE_DEFAULT)).toUTF8String(out);
        return out;
    }
    icu::UnicodeString folded = nfd->normalize(text, status);
    folded.foldCase(U_FOLD_CASE_DEFAULT);
    const icu::UnicodeString key = nfc->normalize(one_i(folded), status);
    std::string out;
    key.toUTF8String(out);
    return out;
}

bool same_name(std::string_view a, std::string_view b) {
    return fold_name(a) == fold_name(b);
}

std::string trim_blanks(std::string_view utf8) {
    constexpr std::string_view kBlanks = " \t\r\n\v\f";
    const size_t first = utf8.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    const size_t last = utf8.find_last_not_of(kBlanks);
    return std::string(utf8.substr(first, last - first + 1));
}

} // namespace engine
