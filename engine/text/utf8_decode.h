// Reading UTF-8 text one code point at a time, for drawing. Broken sequences read as U+FFFD so a
// bad byte shows as one replacement mark and never swallows the text after it.
#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

constexpr uint32_t kReplacementChar = 0xFFFD;

// Decodes the code point at `i` and moves `i` past it.
uint32_t next_code_point(std::string_view text, size_t& i);

} // namespace engine
