// The one way a scripted run writes a JSON line: text that is not valid UTF-8 (a name typed or
// stored by anyone) is written with each bad byte as U+FFFD and the line flagged, never thrown.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace app {

// `j` as one line of JSON. When some text in it is not valid UTF-8, the bad bytes become U+FFFD
// and an object gets "invalid_utf8": true.
std::string json_line(const nlohmann::json& j);

} // namespace app
