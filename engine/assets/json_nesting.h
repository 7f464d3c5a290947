// A cheap scan of JSON text for how deep its arrays and objects nest, made before parsing, so that
// a hostile file is refused with its place instead of taking the stack of whoever walks it.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace engine {

// JSON values (arrays and objects) in scene and template files nest at most this deep.
constexpr size_t kMaxJsonNesting = 512;

// The byte offset of the first bracket that opens a level deeper than `limit`, if any. Brackets
// inside strings do not count; the text need not be valid JSON (the parser judges that after).
std::optional<size_t> find_too_deep_nesting(std::string_view text, size_t limit);

} // namespace engine
