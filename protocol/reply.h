#pragma once

// Reply bodies are lists of pieces, each followed by ';'.

#include <string>
#include <string_view>
#include <vector>

namespace protocol {

// Cuts at every ';', keeping empty pieces; the text after the last ';' is the last element, so
// "a;b;" gives {"a", "b", ""}, "abc" gives {"abc"} and "" gives {""}.
std::vector<std::string> cut_reply(std::string_view text);

// The pieces the game reads: all but the one after the last ';'. "abc" gives none.
std::vector<std::string> used_pieces(std::string_view text);

// Each piece followed by ';'. A piece must not hold ';' itself.
std::string join_pieces(const std::vector<std::string>& pieces);

} // namespace protocol
