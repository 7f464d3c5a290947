#pragma once

// HTML forms as application/x-www-form-urlencoded text: the game encodes, the server decodes.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace protocol {

struct Field {
    std::string name;
    std::string value;

    bool operator==(const Field&) const = default;
};

// Fields in the order they are sent; names may repeat.
using Form = std::vector<Field>;

// Percent-encodes UTF-8 bytes: A-Z a-z 0-9 - . _ ~ stay, a space becomes '+', any other byte
// becomes %XX with upper-case hex digits.
std::string encode_component(std::string_view text);

// "name=value" pairs joined by '&', in the form's order.
std::string encode_form(const Form& form);

// The inverse of encode_component: '+' is a space, %XX is a byte (either case of hex digit).
// Empty when a '%' is not followed by two hex digits. Bytes are not checked as UTF-8.
std::optional<std::string> decode_component(std::string_view text);

// Splits at '&' and at each pair's first '='; a pair without '=' has an empty value and empty
// pairs ("a=1&&b=2") are skipped. Empty when any part has a malformed escape.
std::optional<Form> decode_form(std::string_view body);

// The first field with this name, or null.
const Field* find_field(const Form& form, std::string_view name);

} // namespace protocol
