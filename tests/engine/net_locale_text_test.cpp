// Lower-casing by the device's locale, which decides whether two names are the same to the game.
#include <gtest/gtest.h>

#include <unicode/locid.h>

#include "engine/text/locale_text.h"

namespace {

// Sets ICU's default locale for one test and puts the previous one back.
class WithLocale {
public:
    explicit WithLocale(const char* name) : previous_(icu::Locale::getDefault()) {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale(name), status);
    }
    ~WithLocale() {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(previous_, status);
    }

private:
    icu::Locale previous_;
};

} // namespace

TEST(LocaleText, LowerCasesByTheDefaultLocale) {
    struct Case {
        const char* locale;
        const char* text;
        const char* lower;
    };
    const Case cases[] = {
        {"en_US", "ŞULE Öz", "şule öz"},
        {"en_US", "ISIK", "isik"},
        {"tr_TR", "ISIK", "ısık"},
        {"tr_TR", "İSTANBUL", "istanbul"},
        {"en_US", "", ""},
        {"en_US", "kayityok", "kayityok"},
        {"en_US", "ΣΟΦΊΑ", "σοφία"},
    };
    for (const Case& c : cases) {
        WithLocale locale(c.locale);
        EXPECT_EQ(engine::lower_case(c.text), c.lower) << c.locale << " " << c.text;
    }
}

TEST(LocaleText, InvalidUtf8BecomesReplacementCharacters) {
    WithLocale locale("en_US");
    EXPECT_EQ(engine::lower_case("A\xff"
                                 "B"),
              "a\xEF\xBF\xBD"
              "b");
}
