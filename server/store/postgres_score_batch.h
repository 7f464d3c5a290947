#pragma once

// One batch of score writes on PostgreSQL in as few statements as its names allow: the batch's
// rows go as arrays into one INSERT ... ON CONFLICT DO UPDATE, so PostgreSQL plans and runs one
// statement where it ran one per write. A statement may not touch one row twice, so a name's
// second write in the batch goes in a second statement, its third in a third; all of them are
// sent in one round trip and committed together.

#include "server/store/player_store.h"

#include <span>
#include <vector>

namespace server {

class PgConnection;

// The statement write_score_batch runs; prepared on every pooled connection under this name.
inline constexpr const char* set_scores_name = "set_scores";
extern const char* const set_scores_sql;

// Writes the batch, sorted by key with the writes of one name in the order they came, in one
// transaction, and returns each write's outcome in the same order. Throws PostgresError, and then
// nothing of the batch is stored.
std::vector<ScoreOutcome> write_score_batch(PgConnection& conn,
                                            std::span<const NewPlayer* const> players);

} // namespace server
