// Reply cutting: any body the game receives is cut into pieces that join back to the body.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "protocol/reply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto pieces = protocol::cut_reply(text);
    const auto used = protocol::used_pieces(text);
    if (pieces.empty() || used.size() + 1 != pieces.size())
        abort();
    for (const auto& p : pieces)
        if (p.find(';') != std::string::npos)
            abort();
    // Every piece but the last was followed by ';', so joining all gives the body plus one ';'.
    if (protocol::join_pieces(pieces) != std::string(text) + ";")
        abort();
    return 0;
}
