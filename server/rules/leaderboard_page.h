#pragma once

// The leaderboard as a web page for people. Names are player input: every one is escaped.

#include "server/store/player_store.h"

#include <string>
#include <string_view>
#include <vector>

namespace server {

// & < > " ' as character references, so text is safe in element content and in quoted
// attributes alike.
std::string escape_html(std::string_view text);

// A complete UTF-8 HTML document listing the lines with their ranks.
std::string leaderboard_page(const std::vector<BoardLine>& lines);

} // namespace server
