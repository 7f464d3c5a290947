// Labels' simple rich text: <b>, <i>, <color=#RRGGBB[AA]> or <color=name>, <size=N>, each closed
// by its </tag>. Recognised tags are taken out and turn into per-character style; anything else
// in angle brackets is ordinary text.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/types.h"

namespace engine {

struct TextStyle {
    Color color{1.0f};
    float size = 24.0f;
    bool bold = false;
    bool italic = false;
};

struct StyledChar {
    uint32_t code_point = 0;
    TextStyle style;
};

// Replaces `out` with the characters of `text` and their styles. `out`'s storage is reused, so
// a label redrawn every frame costs no allocation.
void parse_rich_text(std::string_view text, const TextStyle& base, std::vector<StyledChar>& out);

// Parses "#RGB", "#RRGGBB", "#RRGGBBAA" or one of the common colour names.
bool parse_color(std::string_view text, Color& out);

} // namespace engine
