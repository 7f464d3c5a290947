// Numbers typed by the player and shown on labels: parsing and the two fixed formats.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// `text` without the blanks (space, tab, line breaks) before and after it.
std::string_view trim_blanks(std::string_view text);

// Optional sign, surrounding blanks (space, tab, line breaks), decimal digits, 32-bit range.
std::optional<int32_t> parse_int32(std::string_view text);
// A decimal number with the same blanks and sign; digits with an optional fraction.
std::optional<double> parse_decimal(std::string_view text);

// At least two digits after rounding half away from zero: -5 -> "-05", 7.6 -> "08".
std::string format_two_digits(double value);
// Two decimals, rounded half away from zero.
std::string format_two_decimals(double value);

} // namespace engine
