// Locale-aware lower-casing through ICU, with the locale the process started with.
#include "engine/text/locale_text.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace engine {

std::string lower_case(std::string_view utf8) {
    icu::UnicodeString text =
        icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), int32_t(utf8.size())));
    text.toLower(icu::Locale::getDefault());
    std::string out;
    text.toUTF8String(out);
    return out;
}

} // namespace engine
