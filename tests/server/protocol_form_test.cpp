/*
 * Checks that form encoding and decoding undo each other: encode_form joins fields as name=value
 * with & in order, decode_form splits such a body back or yields nothing, and find_field looks up
 * a name in a form. Tables pin the exact text for both directions, and one test sends all 256 byte
 * values through the pair.
 */
#include <gtest/gtest.h>

#include "protocol/form.h"

#include <string>

namespace {

using protocol::Form;

// A space becomes +, so a literral + has to be escaped as %2B or it would decode as a space.
// Escaping works on bytes: ğ is two in UTF-8 and gives %C4%9F.
TEST(FormEncoding, EncodesComponents) {
    const struct {
        std::string text;
        std::string encoded;
    } cases[] = {
        {"", ""},
        {"Ali", "Ali"},
        {"AZaz09-._~", "AZaz09-._~"},
        {"a b", "a+b"},
        {"a+b", "a%2Bb"},
        {"&=;%/?#", "%26%3D%3B%25%2F%3F%23"},
        {"\n\t", "%0A%09"},
        {"Çağrı", "%C3%87a%C4%9Fr%C4%B1"},
        {"\xff", "%FF"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(protocol::encode_component(c.text), c.encoded) << c.text;
    }
}

TEST(FormEncoding, KeepsFieldOrder) {
    const Form form = {{"komut", "veriekle"}, {"skorum", "1"}, {"isim", "Şule Ay"}, {"kid", "42"}};
    EXPECT_EQ(protocol::encode_form(form), "komut=veriekle&skorum=1&isim=%C5%9Eule+Ay&kid=42");
    EXPECT_EQ(protocol::encode_form({}), "");
}

// Decoding accepts more than encoding produces, such as lower-case hex and %20. Only the first =
// splits, so a==b gives the value =b, and empty segments add no field.
TEST(FormDecoding, DecodesWellFormedBodies) {
    const struct {
        std::string body;
        Form form;
    } cases[] = {
        {"", {}},
        {"a=1&b=2", {{"a", "1"}, {"b", "2"}}},
        {"isim=%c5%9eule+Ay", {{"isim", "Şule Ay"}}},
        {"isim=%C5%9Eule%20Ay", {{"isim", "Şule Ay"}}},
        {"a", {{"a", ""}}},
        {"a=", {{"a", ""}}},
        {"=v", {{"", "v"}}},
        {"a==b", {{"a", "=b"}}},
        {"a=1&&b=2&", {{"a", "1"}, {"b", "2"}}},
        {"a=1&a=2", {{"a", "1"}, {"a", "2"}}},
    };
    for (const auto& c : cases) {
        const auto form = protocol::decode_form(c.body);
        ASSERT_TRUE(form) << c.body;
        EXPECT_EQ(*form, c.form) << c.body;
    }
}

// One bad escape refuses the whole body: a=1&b=% yields nothing, not even a.
TEST(FormDecoding, RefusesMalformedEscapes) {
    for (const char* body : {"a=%", "a=%4", "a=%G1", "a=%1G", "%zz=1", "a=1&b=%", "a=%%41"}) {
        EXPECT_FALSE(protocol::decode_form(body)) << body;
    }
}

TEST(FormDecoding, RoundTripsEveryByte) {
    std::string all;
    for (int c = 0; c < 256; ++c) {
        all += static_cast<char>(c);
    }
    const Form form = {{"komut", "verisor"}, {"isim", all}, {all, "x"}};
    const auto back = protocol::decode_form(protocol::encode_form(form));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, form);
}

TEST(FormFields, FindsTheFirstFieldOfAName) {
    const Form form = {{"a", "1"}, {"b", "2"}, {"a", "3"}};
    ASSERT_NE(protocol::find_field(form, "a"), nullptr);
    EXPECT_EQ(protocol::find_field(form, "a")->value, "1");
    EXPECT_EQ(protocol::find_field(form, "c"), nullptr);
}

} // namespace
