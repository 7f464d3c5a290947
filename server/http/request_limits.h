#pragma once

// What one request may be. The reader enforces these as bytes arrive, so a request that breaks
// one costs at most this much memory before it is refused.

#include <cstddef>

namespace server::request_limits {

// "POST /gamedata/veri.php HTTP/1.1" is 32 bytes; a page address with a query fits easily.
inline constexpr std::size_t request_line_bytes = 1024;
// The request line and every header field with its line ends.
inline constexpr std::size_t header_bytes = 8192;
inline constexpr std::size_t fields = 64;
// After decoding, whatever the framing (length or chunks).
inline constexpr std::size_t body_bytes = 8192;

} // namespace server::request_limits
