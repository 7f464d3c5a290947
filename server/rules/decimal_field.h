#pragma once

// Integer form fields, read the way the game reads an integer typed by the player.

#include <cstdint>
#include <optional>
#include <string_view>

namespace server {

// Optional blanks (space, tab, CR, LF), an optional '+' or '-', one or more ASCII digits, optional
// blanks; the value must fit 32 bits. Anything else is empty.
std::optional<std::int32_t> parse_int32(std::string_view text);

} // namespace server
