// The commands' meaning: what each one reads or writes, and what it answers.

#include "server/rules/score_commands.h"

#include "protocol/commands.h"

namespace server {
namespace {

// The game reads no reply of the two score commands; these say what happened, for people and
// tests.
constexpr std::string_view added = "eklendi;";
constexpr std::string_view already_registered = "kayitli;";
constexpr std::string_view score_set = "guncellendi;";
constexpr std::string_view bound_to_a_kid = "isim belongs to a kid";

NewPlayer new_player(const PlayerName& name, std::int32_t score,
                     std::optional<std::int32_t> player_number) {
    return NewPlayer{name.text, name.key, player_number, score};
}

Reply refusal(const std::optional<std::int32_t>& player_number) {
    return {403, std::string(player_number ? another_kids_name : bound_to_a_kid)};
}

} // namespace

Commands::Commands(PlayerStore& store, Board& board, std::size_t names_in_memory)
    : store_(store), board_(board),
      names_(names_in_memory, store.registered_names(names_in_memory)) {}

Reply Commands::handle(std::string_view body) {
    return std::visit(*this, parse_request(body));
}

Reply Commands::operator()(const BadRequest& bad) {
    return {400, bad.reason};
}

Reply Commands::operator()(const CheckName& check) {
    if (auto known = known_name(check)) {
        return std::move(*known);
    }
    const auto player = store_.find(check.name.key);
    if (!player) {
        return {200, std::string(protocol::name_free) + ";"};
    }
    names_.remember(check.name.key, player->name);
    return {200, player->name + ";"};
}

std::optional<Reply> Commands::known_name(const CheckName& check) const {
    Reply reply;
    if (!names_.append_name(check.name.key, reply.body)) {
        return std::nullopt;
    }
    reply.body += ';';
    return reply;
}

Reply Commands::operator()(const FetchBoard&) {
    return {200, board_.current()->reply};
}

// A write without "kid" (the test console's) may only touch names registered without one; a name
// bound to a player number is refused, so a missing field cannot stand in for someone's number.
// Who holds a name never changes once it is registered, so looking after the insert is safe.
Reply Commands::operator()(const AddRecord& add) {
    if (store_.add(new_player(add.name, add.score, add.player_number))) {
        board_.written(add.name.key, add.score);
        names_.remember(add.name.key, add.name.text);
        return {200, std::string(added)};
    }
    if (!add.player_number) {
        const auto holder = store_.find(add.name.key);
        if (holder && holder->player_number) {
            return refusal(add.player_number);
        }
    }
    return {200, std::string(already_registered)};
}

Reply Commands::operator()(const UpdateScore& update) {
    switch (store_.set_score(new_player(update.name, update.score, update.player_number))) {
    case ScoreOutcome::updated:
        board_.written(update.name.key, update.score);
        return {200, std::string(score_set)};
    case ScoreOutcome::registered:
        board_.written(update.name.key, update.score);
        names_.remember(update.name.key, update.name.text);
        return {200, std::string(added)};
    case ScoreOutcome::refused:
        break;
    }
    return refusal(update.player_number);
}

} // namespace server
