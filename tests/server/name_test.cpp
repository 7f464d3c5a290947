#include <gtest/gtest.h>

#include "server/rules/name_key.h"
#include "server/rules/name_rules.h"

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
        // Invisible or direction-changing: a name that looks like another, or only of them.
        {"Ali\u200B", "isim contains an invisible or direction-changing character"},
        {"A\u00ADli", "isim contains an invisible or direction-changing character"},
        {"\u202EilA", "isim contains an invisible or direction-changing character"},
        {"Ali\u2066x\u2069", "isim contains an invisible or direction-changing character"},
        {"Al\u200Di", "isim contains an invisible or direction-changing character"},
        {"Ali\uFE0F", "isim contains an invisible or direction-changing character"},
        {"Ali\u3164", "isim contains an invisible or direction-changing character"},
        {"\u115F\u1160Ali", "isim contains an invisible or direction-changing character"},
        {"Ali\uFFA0", "isim contains an invisible or direction-changing character"},
        {"Ali\u061C", "isim contains an invisible or direction-changing character"},
        {"\u200B", "isim is empty"},
        {"\u3164\u3164", "isim is empty"},
        {" \u200B\u2060 ", "isim is empty"},
        {"\u115F", "isim is empty"},
        // Blank-looking characters that are not white space.
        {"Ali\u2800", "isim contains an invisible or direction-changing character"},
        {"\u2800Ali", "isim contains an invisible or direction-changing character"},
        {"Al\U0001D159i", "isim contains an invisible or direction-changing character"},
        {"\u2800", "isim is empty"},
        {" \u2800\u3164 ", "isim is empty"},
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
        // The four Turkish i's are one letter to players: I, ı, İ, i.
        {"Ayşe Işık", "ayşe ışık"},
        {"Ayşe Işık", "AYŞE IŞIK"},
        {"Ayşe Işık", "AYŞE İŞİK"},
        {"ı", "i"},
        {"ı", "I"},
        {"İ", "i"},
        {"I\xCC\x87", "i"}, // I with a combining dot above, decomposed
        {"ÇAĞRI", "çağrı"},
        {"ali", "alı"},
        {"İ\xCC\xA7", "i\xCC\xA7"}, // İ with a cedilla: the cedilla sorts before the dot
        // White space as players see it: none at the ends, one space inside, of any kind.
        {"Ali", "Ali "},
        {"Ali", " Ali"},
        {"Ali Veli", "  Ali \t Veli\u3000"},
        {"Ali Veli", "Ali\u00A0Veli"},
        {"Ali Veli", "Ali\u2003\u2003Veli"},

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
        {"Ali Veli", "AliVeli"}, {"Ünal", "Unal"}, {"O", "0"}, {"ï", "i"}, {"i\xCC\xA8", "i"},
    };
    for (const auto& c : cases) {
        EXPECT_NE(server::name_key(c.a), server::name_key(c.b)) << c.a << " / " << c.b;
    }
}

TEST(NameKey, LeavesOutInvisibleCharacters) {
    // Stored before such names were refused, they now share the key of the name they look like.
    EXPECT_EQ(server::name_key("Ali\u200B"), server::name_key("Ali"));
    EXPECT_EQ(server::name_key("\u202EA\u00ADli"), server::name_key("ali"));
    EXPECT_EQ(server::name_key("\u2800Ali\u2800"), server::name_key("ali"));
}

TEST(NameKey, IsComposed) {
    EXPECT_EQ(server::name_key("U\xCC\x88NAL"), "\xC3\xBCnal"); // ü precomposed
}

} // namespace
