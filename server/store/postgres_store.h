#pragma once

// PlayerStore on a PostgreSQL database that several server processes may share. Each write is
// one statement against the unique name key (INSERT ... ON CONFLICT), committed before it
// returns (score writes a batch at a time, in one transaction: postgres_writer.h), so two processes
// registering one name leave one owner and an acknowledged write survives the process. Other
// processes write too: every server tells the others of its writes (postgres_changes.h), so that
// what was read may be kept until one comes.

#include "server/store/player_store.h"
#include "server/store/postgres_changes.h"
#include "server/store/postgres_pool.h"
#include "server/store/postgres_writer.h"

#include <string>

namespace server {

inline constexpr int postgres_schema_version = 3;

// True for "postgres://..." and "postgresql://..." database names.
bool is_postgres_url(const std::string& db);

class PostgresStore : public PlayerStore {
public:
    // Connects, creates the tables if the database has none (one server at a time, under an
    // advisory lock), checks the schema version and makes one probe write. Throws PostgresError
    // or std::runtime_error with the reason.
    PostgresStore(const std::string& url, int max_connections);

    std::optional<Player> find(std::string_view key) override;
    std::vector<NameEntry> registered_names(std::size_t limit) override;
    bool add(const NewPlayer& player) override;
    ScoreOutcome set_score(const NewPlayer& player) override;
    std::vector<BoardLine> best(int count) override;
    std::size_t add_all(std::span<const NewPlayer> players) override;
    std::optional<std::uint64_t> changes_elsewhere() const override { return changes_.count(); }

private:
    std::vector<ScoreOutcome> write_scores(std::span<const NewPlayer* const> players);

    PostgresPool pool_;
    PostgresChanges changes_;
    PostgresWriter writer_; // last: its threads use the others
};

} // namespace server
