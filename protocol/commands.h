#pragma once

// The names the game and the score server agree on: one endpoint path, the command field with its
// four commands, the other form fields, and the reply pieces the game reads.

#include <string_view>

namespace protocol {

inline constexpr std::string_view endpoint_path = "/gamedata/veri.php";

namespace field {
inline constexpr std::string_view command = "komut";
inline constexpr std::string_view name = "isim";
inline constexpr std::string_view score = "skorum";
inline constexpr std::string_view player_number = "kid";
} // namespace field

namespace command {
inline constexpr std::string_view check_name = "verisor";
inline constexpr std::string_view fetch_board = "vericekme";
inline constexpr std::string_view add_record = "veriekle";
inline constexpr std::string_view update_score = "veriguncelle";
} // namespace command

// The "verisor" reply piece for a name that no record holds.
inline constexpr std::string_view name_free = "kayityok";
// The "veriekle" reply piece that confirms a new name was registered, and the one for a name
// that was registered already.
inline constexpr std::string_view record_added = "eklendi";
inline constexpr std::string_view already_registered = "kayitli";

} // namespace protocol
