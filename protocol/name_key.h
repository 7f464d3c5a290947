#pragma once

// The key under which a player name is unique, shared by the score server (its players table) and
// the game (telling whether a name the server answered for is the one typed), so that both read
// two names as one in the same cases: Unicode default case folding of the canonical
// decomposition, recomposed to NFC (canonical caseless matching, as user names are compared in
// RFC 8265), with the four Turkish i's made one letter, invisible characters left out, and white
// space trimmed at both ends and folded to one space inside ("Ali  Veli", " Ali Veli " and
// "Ali Veli" are one name). It ignores letter case in every script and does not depend on a
// locale: "STRASSE" and "straße" share a key, as do a precomposed "é" and "e" with a combining
// accent, and "Işık", "ışık", "IŞIK" and "İŞİK".

#include <string>
#include <string_view>

namespace protocol {

// Invalid UTF-8 sequences become U+FFFD. Throws std::runtime_error if ICU fails.
std::string name_key(std::string_view name);

// Whether the code point draws nothing or changes the direction of what follows: "Ali" and "Ali"
// with a zero-width space after it would look alike on the board.
bool is_invisible(char32_t c);

} // namespace protocol
