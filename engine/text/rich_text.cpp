// Rich-text parsing with a style stack per tag kind, so nested and unbalanced tags behave: a
// closing tag with nothing open is dropped, unclosed tags run to the end of the text.
#include "engine/text/rich_text.h"

#include <array>
#include <charconv>
#include <locale>
#include <sstream>

#include "engine/text/utf8_decode.h"

namespace engine {

namespace {

struct NamedColor {
    std::string_view name;
    Color color;
};

constexpr std::array<NamedColor, 14> kNamedColors{{
    {"black", {0, 0, 0, 1}},
    {"white", {1, 1, 1, 1}},
    {"red", {1, 0, 0, 1}},
    {"green", {0, 0.5f, 0, 1}},
    {"lime", {0, 1, 0, 1}},
    {"blue", {0, 0, 1, 1}},
    {"yellow", {1, 0.92f, 0.016f, 1}},
    {"cyan", {0, 1, 1, 1}},
    {"aqua", {0, 1, 1, 1}},
    {"magenta", {1, 0, 1, 1}},
    {"orange", {1, 0.65f, 0, 1}},
    {"grey", {0.5f, 0.5f, 0.5f, 1}},
    {"gray", {0.5f, 0.5f, 0.5f, 1}},
    {"purple", {0.5f, 0, 0.5f, 1}},
}};

int hex_digit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool parse_hex_color(std::string_view hex, Color& out) {
    if (hex.size() != 3 && hex.size() != 6 && hex.size() != 8)
        return false; // checked first: the digits' array holds no more than 8
    int digits[8];
    for (size_t k = 0; k < hex.size(); ++k)
        if ((digits[k] = hex_digit(hex[k])) < 0)
            return false;
    if (hex.size() == 3) {
        out = {digits[0] / 15.0f, digits[1] / 15.0f, digits[2] / 15.0f, 1.0f};
        return true;
    }
    auto pair = [&](int k) { return (digits[2 * k] * 16 + digits[2 * k + 1]) / 255.0f; };
    out = {pair(0), pair(1), pair(2), hex.size() == 8 ? pair(3) : 1.0f};
    return true;
}

// A whole decimal number, nothing before or after it.
bool parse_float(std::string_view text, float& v) {
#if defined(__cpp_lib_to_chars)
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    return ec == std::errc() && end == text.data() + text.size();
#else
    // A standard library without floating-point from_chars (the browser build's libc++).
    std::istringstream in{std::string(text)};
    in.imbue(std::locale::classic());
    in >> std::noskipws >> v;
    return !text.empty() && !in.fail() && in.peek() == std::char_traits<char>::eof();
#endif
}

bool parse_size(std::string_view text, float& out) {
    float v = 0.0f;
    if (!parse_float(text, v) || !(v > 0.0f) || v > 1000.0f)
        return false;
    out = v;
    return true;
}

// A small fixed stack: parsing a label every frame must not allocate. Tags nested deeper than
// it holds still parse; the innermost ones then share the deepest slot.
template <typename T> struct TagStack {
    std::array<T, 8> items{};
    size_t count = 0;
    void push(const T& v) { items[count < items.size() ? count++ : items.size() - 1] = v; }
    void pop() { count -= count > 0 ? 1 : 0; }
    bool empty() const { return count == 0; }
    const T& back() const { return items[count - 1]; }
};

// The styles opened by tags, innermost last; each kind keeps its own stack so that </color>
// closes the last colour whatever was opened after it.
struct StyleStacks {
    TagStack<Color> colors;
    TagStack<float> sizes;
    int bold = 0;
    int italic = 0;

    TextStyle current(const TextStyle& base) const {
        TextStyle s = base;
        if (!colors.empty())
            s.color = colors.back();
        if (!sizes.empty())
            s.size = sizes.back();
        s.bold = base.bold || bold > 0;
        s.italic = base.italic || italic > 0;
        return s;
    }
};

// Applies the tag between '<' and '>' if it is one we know.
bool apply_tag(std::string_view tag, StyleStacks& st) {
    if (tag == "b")
        return ++st.bold, true;
    if (tag == "i")
        return ++st.italic, true;
    if (tag == "/b") {
        if (st.bold > 0)
            --st.bold;
        return true;
    }
    if (tag == "/i") {
        if (st.italic > 0)
            --st.italic;
        return true;
    }
    if (tag == "/color") {
        st.colors.pop();
        return true;
    }
    if (tag == "/size") {
        st.sizes.pop();
        return true;
    }
    auto value_of = [&](std::string_view key) -> std::string_view {
        if (tag.size() <= key.size() || tag.substr(0, key.size()) != key)
            return {};
        std::string_view v = tag.substr(key.size());
        if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
            v = v.substr(1, v.size() - 2);
        return v;
    };
    if (std::string_view v = value_of("color="); !v.empty()) {
        Color c;
        if (!parse_color(v, c))
            return false;
        st.colors.push(c);
        return true;
    }
    if (std::string_view v = value_of("size="); !v.empty()) {
        float s = 0.0f;
        if (!parse_size(v, s))
            return false;
        st.sizes.push(s);
        return true;
    }
    return false;
}

} // namespace

bool parse_color(std::string_view text, Color& out) {
    if (!text.empty() && text.front() == '#')
        return parse_hex_color(text.substr(1), out);
    for (const NamedColor& n : kNamedColors) {
        if (n.name == text) {
            out = n.color;
            return true;
        }
    }
    return false;
}

void parse_rich_text(std::string_view text, const TextStyle& base, std::vector<StyledChar>& out) {
    out.clear();
    StyleStacks stacks;
    TextStyle style = base;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            size_t close = text.find('>', i + 1);
            if (close != std::string_view::npos &&
                apply_tag(text.substr(i + 1, close - i - 1), stacks)) {
                style = stacks.current(base);
                i = close + 1;
                continue;
            }
        }
        out.push_back(StyledChar{next_code_point(text, i), style});
    }
}

} // namespace engine
