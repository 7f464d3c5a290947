#pragma once

// A request body read into one of the four commands, or the reason it is refused. Nothing here
// touches storage, so a refused request changes nothing.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace server {

struct PlayerName {
    std::string text; // as sent
    std::string key;  // name_key(text)
};

struct CheckName {
    PlayerName name;
};

struct FetchBoard {};

// player_number is "kid"; the test console sends none.
struct AddRecord {
    PlayerName name;
    std::int32_t score = 0;
    std::optional<std::int32_t> player_number;
};

struct UpdateScore {
    PlayerName name;
    std::int32_t score = 0;
    std::optional<std::int32_t> player_number;
};

// Refused: a 400 reply with this short reason. Reasons never hold ';', so a game that cuts the
// body into pieces finds none.
struct BadRequest {
    std::string reason;
};

using Request = std::variant<BadRequest, CheckName, FetchBoard, AddRecord, UpdateScore>;

// Reads a URL-encoded form. Fields other than those of the command are ignored; a field of the
// command that appears twice is refused, as there is no telling which one was meant.
Request parse_request(std::string_view body);

} // namespace server
