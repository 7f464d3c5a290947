/*
 * Splitting and joining mirror each other except for the tail: cut_reply keeps the text after the
 * last ';' as a final element, and used_pieces drops it.
 */
#include "protocol/reply.h"

namespace protocol {

std::vector<std::string> cut_reply(std::string_view text) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t semi = text.find(';'); semi != std::string_view::npos;
         semi = text.find(';', start)) {
        pieces.emplace_back(text.substr(start, semi - start));
        start = semi + 1;
    }
    pieces.emplace_back(text.substr(start));
    return pieces;
}

std::vector<std::string> used_pieces(std::string_view text) {
    std::vector<std::string> pieces = cut_reply(text);
    // There is an element to remove even for "", because cut_reply appends the tail
    // unconditionally.
    pieces.pop_back();
    return pieces;
}

std::string join_pieces(const std::vector<std::string>& pieces) {
    std::string out;
    for (const std::string& p : pieces) {
        out += p;
        out += ';';
    }
    return out;
}

} // namespace protocol
