// Names as players read them, for telling whether two names are the same: letter case in every
// script, canonical equivalence (a precomposed "é" and "e" with a combining accent), and the four
// Turkish i's (I, ı, İ, i) as one letter, whatever the device's locale. The score server keys its
// names the same way, so a name it reports as taken compares equal here in any capitals.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// The folded form of UTF-8 text; invalid sequences become U+FFFD.
std::string fold_name(std::string_view utf8);

// Whether `a` and `b` read as the same name.
bool same_name(std::string_view a, std::string_view b);

// `utf8` without the blanks (space, tab, line breaks) before and after it.
std::string trim_blanks(std::string_view utf8);

} // namespace engine
