// The checks a name passes before it reaches storage.

#include "server/rules/name_rules.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace server {

std::optional<std::string> name_problem(std::string_view name) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(name.data());
    const auto size = static_cast<std::int32_t>(name.size());
    std::size_t length = 0;
    bool blank = true;
    bool control = false;
    bool invisible = false;
    bool semicolon = false;
    for (std::int32_t i = 0; i < size;) {
        UChar32 c = 0;
        // Strict: overlong forms, surrogates and truncated sequences give c < 0.
        U8_NEXT(bytes, i, size, c);
        if (c < 0) {
            return "isim is not valid UTF-8";
        }
        ++length;
        const bool hidden = is_invisible(static_cast<char32_t>(c));
        blank = blank && (u_isUWhiteSpace(c) || hidden);
        control = control || u_charType(c) == U_CONTROL_CHAR;
        invisible = invisible || hidden;
        semicolon = semicolon || c == ';';
    }
    // A name of only white space and invisible characters shows as nothing: it is empty.
    if (blank) {
        return "isim is empty";
    }
    if (length > max_name_length) {
        return "isim is longer than " + std::to_string(max_name_length) + " characters";
    }
    if (control) {
        return "isim contains a control character";
    }
    if (invisible) {
        return "isim contains an invisible or direction-changing character";
    }
    if (semicolon) {
        return "isim contains a semicolon";
    }
    return std::nullopt;
}

} // namespace server
