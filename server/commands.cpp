#include "server/commands.h"

#include "protocol/commands.h"

namespace server {
namespace {

// The game reads no reply of the two score commands; these say what happened, for people and
// tests.
constexpr std::string_view added = "eklendi;";
constexpr std::string_view already_registered = "kayitli;";
constexpr std::string_view score_set = "guncellendi;";
constexpr std::string_view not_yours = "isim belongs to another kid";

NewPlayer new_player(const PlayerName& name, std::int32_t score, std::int32_t player_number) {
    return NewPlayer{name.text, name.key, player_number, score};
}

} // namespace

Reply Commands::handle(std::string_view body) {
    return std::visit(*this, parse_request(body));
}

Reply Commands::operator()(const BadRequest& bad) {
    return {400, bad.reason};
}

Reply Commands::operator()(const CheckName& check) {
    const auto player = readers_.borrow()->find(check.name.key);
    if (!player) {
        return {200, std::string(protocol::name_free) + ";"};
    }
    return {200, player->name + ";"};
}

Reply Commands::operator()(const FetchBoard&) {
    return {200, board_.current()->reply};
}

Reply Commands::operator()(const AddRecord& add) {
    bool was_free = false;
    const NewPlayer player = new_player(add.name, add.score, add.player_number);
    writer_.run([&](PlayerStore& store) { was_free = store.add(player); });
    return {200, std::string(was_free ? added : already_registered)};
}

Reply Commands::operator()(const UpdateScore& update) {
    ScoreOutcome outcome = ScoreOutcome::refused;
    const NewPlayer player = new_player(update.name, update.score, update.player_number);
    writer_.run([&](PlayerStore& store) { outcome = store.set_score(player); });
    switch (outcome) {
    case ScoreOutcome::updated:
        return {200, std::string(score_set)};
    case ScoreOutcome::registered:
        return {200, std::string(added)};
    case ScoreOutcome::refused:
        break;
    }
    return {403, std::string(not_yours)};
}

} // namespace server
