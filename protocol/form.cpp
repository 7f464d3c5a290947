/*
 * Turns name and value pairs into a form body such as "isim=Ali+Can&kid=7" and back. Encoding
 * escapes each half before joining; decoding cuts at '&' and '=' first and unescapes afterwards,
 * so an escaped separator stays part of its text. The functions share no state, and one malformed
 * escape makes the whole decode return nullopt instead of a partial form.
 */
#include "protocol/form.h"

namespace protocol {
namespace {

bool is_unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

} // namespace

std::string encode_component(std::string_view text) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (char ch : text) {
        // char may be signed; without the cast a byte such as 0xC4 would shift to a negative
        // index. As unsigned it becomes "%C4".
        const auto c = static_cast<unsigned char>(ch);
        if (is_unreserved(c)) {
            out += ch;
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 0x0F];
        }
    }
    return out;
}

std::string encode_form(const Form& form) {
    std::string out;
    for (const Field& f : form) {
        // A written field leaves at least its '=', so this test finds the first field even when
        // names and values are empty.
        if (!out.empty()) {
            out += '&';
        }
        out += encode_component(f.name);
        out += '=';
        out += encode_component(f.value);
    }
    return out;
}

std::optional<std::string> decode_component(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c != '%') {
            out += c;
        } else {
            // Two digits must follow: "%41" gives 4 * 16 + 1 = 65, 'A', while "%4" fails.
            if (i + 2 >= text.size()) {
                return std::nullopt;
            }
            const int high = hex_value(text[i + 1]);
            const int low = hex_value(text[i + 2]);
            if (high < 0 || low < 0) {
                return std::nullopt;
            }
            out += static_cast<char>(high * 16 + low);
            i += 2;
        }
    }
    return out;
}

std::optional<Form> decode_form(std::string_view body) {
    Form form;
    while (!body.empty()) {
        const std::size_t amp = body.find('&');
        const std::string_view pair = body.substr(0, amp);
        body = amp == std::string_view::npos ? std::string_view{} : body.substr(amp + 1);
        if (pair.empty()) {
            continue;
        }
        const std::size_t eq = pair.find('=');
        auto name = decode_component(pair.substr(0, eq));
        // A pair without '=' is a name with an empty value.
        auto value = decode_component(eq == std::string_view::npos ? std::string_view{}
                                                                   : pair.substr(eq + 1));
        if (!name || !value) {
            return std::nullopt;
        }
        form.push_back({std::move(*name), std::move(*value)});
    }
    return form;
}

// The first of several equal names wins. The pointer refers into the form and is good only while
// that form lives unchanged.
const Field* find_field(const Form& form, std::string_view name) {
    for (const Field& f : form) {
        if (f.name == name) {
            return &f;
        }
    }
    return nullptr;
}

} // namespace protocol
