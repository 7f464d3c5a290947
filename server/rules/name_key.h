#pragma once

// The key under which a name is unique: Unicode default case folding of the canonical
// decomposition, recomposed to NFC (canonical caseless matching, as user names are compared in
// RFC 8265), with the four Turkish i's made one letter, invisible characters (name_rules.h)
// left out, and white space trimmed at both ends and folded to one space inside ("Ali  Veli",
// " Ali Veli " and "Ali Veli" are one name). It ignores letter case in every script
// and does not depend on a locale: "STRASSE" and "straße" share a key, as do a precomposed "é"
// and "e" with a combining accent, and "Işık", "ışık", "IŞIK" and "İŞİK".

#include <string>
#include <string_view>

namespace server {

// `name` must be valid UTF-8 (see name_problem). Throws std::runtime_error if ICU fails.
std::string name_key(std::string_view name);

} // namespace server
