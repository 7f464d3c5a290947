#pragma once

// What a player name may be. Names are stored as sent; these rules keep out what would break the
// reply format or the page, could not be shown, or would make two names look like one.

#include "protocol/name_key.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace server {

inline constexpr std::size_t max_name_length = 32; // code points

// A short reason (for a 400 reply; it holds no ';') when the name is not valid UTF-8, is empty or
// made only of white space and invisible characters, has more than max_name_length code points,
// holds a control character (general category Cc), an invisible or direction-changing character
// (a default-ignorable code point, a bidi control, a blank-looking one such as a Hangul filler or
// U+2800) or a ';' (the reply
// separator). Empty when the name is acceptable.
std::optional<std::string> name_problem(std::string_view name);

using protocol::is_invisible;

} // namespace server
