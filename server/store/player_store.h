#pragma once

// The players, as every store keeps them: a name unique by its folded key, bound to the player
// number that registered it (or to none), with a score and its place in the order of arrival.
// SQLite (sqlite_store.h) and PostgreSQL (postgres_store.h) implement it with the same meaning.
// Every operation may be called from many threads at once; a write returns only once it is
// committed, and throws (nothing acknowledged) when the store fails.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace server {

struct Player {
    std::string name;
    std::optional<std::int32_t> player_number; // empty: registered without a "kid"
    std::int32_t score = 0;
};

struct NewPlayer {
    std::string name;
    std::string key; // name_key(name)
    std::optional<std::int32_t> player_number;
    std::int32_t score = 0;
};

// A registered name under its key, as kept in memory to answer "verisor".
struct NameEntry {
    std::string key;
    std::string name;
};

struct BoardLine {
    std::string name;
    std::int32_t score = 0;

    bool operator==(const BoardLine&) const = default;
};

enum class ScoreOutcome { updated, registered, refused };

class PlayerStore {
public:
    virtual ~PlayerStore() = default;

    virtual std::optional<Player> find(std::string_view key) = 0;

    // The first `limit` names registered, in the order of arrival.
    virtual std::vector<NameEntry> registered_names(std::size_t limit) = 0;

    // Registers the name unless its key is taken, in one statement against the unique key, so two
    // writers (threads or processes) cannot both win. False when taken.
    virtual bool add(const NewPlayer& player) = 0;

    // Sets the score when the name is bound to this player number (both empty counts as the
    // same), registers a free name, and refuses a name bound to another or to none. Reporting an
    // unchanged score keeps the place in the order of arrival.
    virtual ScoreOutcome set_score(const NewPlayer& player) = 0;

    // The best `count` scores, highest first; equal scores by who reached them first.
    virtual std::vector<BoardLine> best(int count) = 0;

    // Registers many players in one transaction; returns how many names were free.
    virtual std::size_t add_all(std::span<const NewPlayer> players) = 0;

    // A count of the changes made to the players by others (other servers on a shared database)
    // that this store has heard of: what was read after count n stays true until the count moves,
    // except for this process's own writes, which the caller knows of. Empty while such changes
    // could go unheard, so nothing read may be kept.
    virtual std::optional<std::uint64_t> changes_elsewhere() const = 0;
};

} // namespace server
