// Hand-rolled parsing so that the accepted forms are exactly the documented ones, whatever the
// C library's locale.
#include "engine/math/number_text.h"

#include <cmath>
#include <cstdio>

namespace engine {

namespace {

// Parses and formats numbers without keeping any state. Both parsers trim blanks, take one
// optional sign, then read digit by digit and give nullopt at the first character that doesn't
// fit, so blanks after the sign or between digits fail. The formatters round first and pick the
// sign from the rounded number.
bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Drops a leading sign; true when it was a minus.
bool take_sign(std::string_view& s) {
    if (s.empty() || (s.front() != '+' && s.front() != '-'))
        return false;
    bool negative = s.front() == '-';
    s.remove_prefix(1);
    return negative;
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

std::string_view trim_blanks(std::string_view s) {
    while (!s.empty() && is_blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back()))
        s.remove_suffix(1);
    return s;
}

std::optional<int32_t> parse_int32(std::string_view text) {
    std::string_view s = trim_blanks(text);
    bool negative = take_sign(s);
    if (s.empty())
        return std::nullopt;
    int64_t value = 0;
    for (char c : s) {
        if (!is_digit(c))
            return std::nullopt;
        value = value * 10 + (c - '0');
        // Checking after each digit keeps value far from int64 overflow however long the text. The
        // limit is one above the int32 maximum so that -2147483648 can pass; the check after
        // negation turns away the positive one.
        if (value > 2147483648LL)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > 2147483647LL)
        return std::nullopt;
    return static_cast<int32_t>(value);
}

std::optional<double> parse_decimal(std::string_view text) {
    std::string_view s = trim_blanks(text);
    bool negative = take_sign(s);
    double value = 0.0;
    double scale = 1.0;
    bool seen_digit = false;
    bool in_fraction = false;
    for (char c : s) {
        if (c == '.' && !in_fraction) {
            in_fraction = true;
            continue;
        }
        if (!is_digit(c))
            return std::nullopt;
        seen_digit = true;
        if (in_fraction) {
            // "1.25" adds 2 * 0.1, then 5 * 0.01.
            scale /= 10.0;
            value += (c - '0') * scale;
        } else {
            value = value * 10.0 + (c - '0');
        }
    }
    // "5." and ".5" pass, but a lone "." or sign has no digit and fails.
    if (!seen_digit)
        return std::nullopt;
    return negative ? -value : value;
}

std::string format_two_digits(double value) {
    double r = std::round(value); // half away from zero
    // As an integer, -0.4 becomes plain 0 and prints "00", without a minus.
    long long n = static_cast<long long>(r);
    char buf[32];
    if (n < 0)
        std::snprintf(buf, sizeof buf, "-%02lld", -n);
    else
        std::snprintf(buf, sizeof buf, "%02lld", n);
    return buf;
}

std::string format_two_decimals(double value) {
    double r = std::round(std::fabs(value) * 100.0);
    long long cents = static_cast<long long>(r);
    char buf[48];
    // -0.001 rounds to 0 cents and prints "0.00", not "-0.00".
    bool negative = value < 0 && cents != 0;
    std::snprintf(buf, sizeof buf, "%s%lld.%02lld", negative ? "-" : "", cents / 100, cents % 100);
    return buf;
}

} // namespace engine
