#include <gtest/gtest.h>

#include "server/rules/decimal_field.h"

#include <optional>
#include <string>

namespace {

TEST(DecimalField, ReadsTheGamesIntegers) {
    const struct {
        std::string text;
        std::int32_t value;
    } cases[] = {
        {"0", 0},
        {"1234", 1234},
        {"007", 7},
        {"+5", 5},
        {"-5", -5},
        {" \t42\r\n", 42},
        {"\n-17 ", -17},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(server::parse_int32(c.text), c.value) << c.text;
    }
}

TEST(DecimalField, RefusesAnythingElse) {
    // The two ten-digit cases lie one step outside the 32-bit range. \v and \f are refused
    // although isspace() counts them as space.
    for (const std::string text :
         {"", " ", "+", "-", "2147483648", "-2147483649", "99999999999999999999", "1 2", "- 1",
          "+-1", "-+1", "++1", "1.0", "1e3", "0x10", "12a", "a12", "\v1", "1\f", "\xD9\xA3" /*
          Arabic-Indic three */}) {
        EXPECT_EQ(server::parse_int32(text), std::nullopt) << text;
    }
}

} // namespace
