// Labels' rich text: any text parses into at most one styled character per byte, every code
// point valid, every style's size positive and finite; colour names and codes never fail loudly.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "engine/text/rich_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<engine::StyledChar> out;
    engine::parse_rich_text(text, engine::TextStyle{}, out);
    if (out.size() > size)
        abort();
    for (const engine::StyledChar& c : out) {
        if (c.code_point > 0x10FFFF || (c.code_point >= 0xD800 && c.code_point <= 0xDFFF))
            abort();
        if (!std::isfinite(c.style.size) || c.style.size <= 0.0f)
            abort();
    }
    engine::Color color{0.0f};
    if (engine::parse_color(text, color))
        for (int i = 0; i < 4; ++i)
            if (!(color[i] >= 0.0f && color[i] <= 1.0f))
                abort();
    return 0;
}
