#include <gtest/gtest.h>

#include "server/name_key.h"
#include "server/name_rules.h"

#include <string>
#include <vector>

namespace {

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) {
        out += s;
    }
    return out;
}

TEST(NameRules, AcceptsNamesOfUpTo32CodePoints) {
    for (const std::string& name :
         std::vector<std::string>{"Ali", "Şule Ay", " spaced ", "名前", "🐲 dragon", "x",
                                  repeat("ğ", 32) /* 64 bytes */}) {
        EXPECT_EQ(server::name_problem(name), std::nullopt) << name;
    }
}

TEST(NameRules, RefusesWhatCannotBeStoredOrShown) {
    const struct {
        std::string name;
        std::string reason;
    } cases[] = {
        {"", "isim is empty"},
        {" \t ", "isim is empty"},
        {"\xE3\x80\x80", "isim is empty"}, // ideographic space
        {"Al\xC3", "isim is not valid UTF-8"},
        {"\xC0\xAF", "isim is not valid UTF-8"},         // overlong '/'
        {"\xED\xA0\x80", "isim is not valid UTF-8"},     // a surrogate
        {"\xF4\x90\x80\x80", "isim is not valid UTF-8"}, // beyond U+10FFFF
        {"\x80", "isim is not valid UTF-8"},
        {repeat("a", 33), "isim is longer than 32 characters"},
        {repeat("ğ", 33), "isim is longer than 32 characters"},
        {"a\nb", "isim contains a control character"},
        {std::string("a\0b", 3), "isim contains a control character"},
        {"a\x7F", "isim contains a control character"},
        {"a\xC2\x85", "isim contains a control character"}, // U+0085
        {"a;kayityok", "isim contains a semicolon"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(server::name_problem(c.name), c.reason) << c.name;
    }
}

TEST(NameKey, EqualForNamesThatDifferOnlyInCaseOrComposition) {
    const struct {
        std::string a;
        std::string b;
    } cases[] = {
        {"Ali", "aLI"},
        {"ŞULE", "şule"},
        {"ÇAĞLA", "çağla"},
        {"STRASSE", "straße"},
        {"Σίσυφος", "ΣΊΣΥΦΟΣ"},
        {"Ünal", "U\xCC\x88nal"}, // precomposed Ü and U + combining diaeresis
        {"\xC7\x85"
         "emal",
         "\xC7\x84"
         "EMAL"}, // title case and upper case DZ with caron

    };
    for (const auto& c : cases) {
        EXPECT_EQ(server::name_key(c.a), server::name_key(c.b)) << c.a << " / " << c.b;
    }
}

TEST(NameKey, DifferentForDifferentLetters) {
    const struct {
        std::string a;
        std::string b;
    } cases[] = {
        {"Ali", "Ali "},  {"ı", "i"},     {"ı", "I"}, {"ÇAĞRI", "çağrı"},
        {"Ünal", "Unal"}, {"ali", "alı"}, {"O", "0"},
    };
    for (const auto& c : cases) {
        EXPECT_NE(server::name_key(c.a), server::name_key(c.b)) << c.a << " / " << c.b;
    }
}

TEST(NameKey, IsComposed) {
    EXPECT_EQ(server::name_key("U\xCC\x88NAL"), "\xC3\xBCnal"); // ü precomposed
}

} // namespace
