// The forms of the four score-server commands, "komut" first and the other fields in the order
// the server expects. Integers travel as decimal text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "protocol/form.h"

namespace game::online {

// "verisor": is this name taken?
protocol::Form name_check_form(const std::string& name);
// "vericekme": the leaderboard.
protocol::Form board_form();
// "veriekle" and "veriguncelle"; the test console sends them without a player number.
protocol::Form add_record_form(int32_t score, const std::string& name,
                               std::optional<int32_t> player_number);
protocol::Form score_update_form(int32_t score, const std::string& name,
                                 std::optional<int32_t> player_number);

} // namespace game::online
