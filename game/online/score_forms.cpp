/*
 * Builds the field lists posted to the score server, each opening with the command that selects
 * the action. The two commands that carry a score share one builder and differ only in the command
 * text.
 */
#include "game/online/score_forms.h"

#include "protocol/commands.h"

namespace game::online {

namespace {

protocol::Field field(std::string_view name, std::string value) {
    return protocol::Field{std::string(name), std::move(value)};
}

// An absent player number leaves its field out, which differs from sending 0. Score 2000 for
// "zuvanko" with no number gives three fields: the command, "2000" and the name. With number 0 a
// fourth field, "0", follows them.
protocol::Form scored_form(std::string_view command, int32_t score, const std::string& name,
                           std::optional<int32_t> player_number) {
    protocol::Form form{field(protocol::field::command, std::string(command)),
                        field(protocol::field::score, std::to_string(score)),
                        field(protocol::field::name, name)};
    if (player_number)
        form.push_back(field(protocol::field::player_number, std::to_string(*player_number)));
    return form;
}

} // namespace

protocol::Form name_check_form(const std::string& name) {
    return {field(protocol::field::command, std::string(protocol::command::check_name)),
            field(protocol::field::name, name)};
}

protocol::Form board_form() {
    return {field(protocol::field::command, std::string(protocol::command::fetch_board))};
}

protocol::Form add_record_form(int32_t score, const std::string& name,
                               std::optional<int32_t> player_number) {
    return scored_form(protocol::command::add_record, score, name, player_number);
}

protocol::Form score_update_form(int32_t score, const std::string& name,
                                 std::optional<int32_t> player_number) {
    return scored_form(protocol::command::update_score, score, name, player_number);
}

} // namespace game::online
