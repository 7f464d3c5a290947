// A batch of score writes as array parameters of one statement per round of distinct names.

#include "server/store/postgres_score_batch.h"

#include "server/store/postgres_connection.h"

#include <algorithm>
#include <string>

namespace server {

// A free key is inserted; a taken one is updated only when its player number is this one (NULL
// matching NULL); any other owner returns no row. xmax is 0 only in a row this statement
// inserted. An unchanged score keeps its place in the order of arrival. The rows go in the order
// given (their keys' order), so every batch takes its rows' locks in the same order; seq is drawn
// after the sort, in that order too.
const char* const set_scores_sql =
    "INSERT INTO players AS p (name, name_key, player_number, score, seq) "
    "SELECT w.name, w.name_key, w.player_number, w.score, nextval('players_seq') "
    "FROM unnest($1::text[], $2::text[], $3::integer[], $4::integer[]) WITH ORDINALITY "
    "AS w(name, name_key, player_number, score, ord) ORDER BY w.ord "
    "ON CONFLICT (name_key) DO UPDATE SET score = excluded.score, "
    "seq = CASE WHEN p.score = excluded.score THEN p.seq ELSE excluded.seq END "
    "WHERE p.player_number IS NOT DISTINCT FROM excluded.player_number "
    "RETURNING p.name_key, (p.xmax = 0) AS inserted";

namespace {

// The four array literals of one statement, each element quoted (so no text reads as NULL).
struct Arrays {
    std::string names = "{";
    std::string keys = "{";
    std::string numbers = "{";
    std::string scores = "{";
};

void push_text(std::string& array, const std::string& text) {
    if (array.size() > 1) {
        array += ',';
    }
    array += '"';
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            array += '\\';
        }
        array += c;
    }
    array += '"';
}

void push_number(std::string& array, const std::string& number) {
    if (array.size() > 1) {
        array += ',';
    }
    array += number;
}

// The round of each write: 0 for a name's first write in the batch, 1 for its second, ...
std::vector<std::size_t> rounds_of(std::span<const NewPlayer* const> players) {
    std::vector<std::size_t> round(players.size(), 0);
    for (std::size_t i = 1; i < players.size(); ++i) {
        if (players[i]->key == players[i - 1]->key) {
            round[i] = round[i - 1] + 1;
        }
    }
    return round;
}

std::vector<std::vector<PgParam>> statements_of(std::span<const NewPlayer* const> players,
                                                const std::vector<std::size_t>& round) {
    const std::size_t rounds = *std::max_element(round.begin(), round.end()) + 1;
    std::vector<Arrays> arrays(rounds);
    for (std::size_t i = 0; i < players.size(); ++i) {
        const NewPlayer& p = *players[i];
        Arrays& a = arrays[round[i]];
        push_text(a.names, p.name);
        push_text(a.keys, p.key);
        push_number(a.numbers, p.player_number ? std::to_string(*p.player_number) : "NULL");
        push_number(a.scores, std::to_string(p.score));
    }
    std::vector<std::vector<PgParam>> statements;
    statements.reserve(rounds);
    for (Arrays& a : arrays) {
        statements.push_back({std::move(a.names) + '}', std::move(a.keys) + '}',
                              std::move(a.numbers) + '}', std::move(a.scores) + '}'});
    }
    return statements;
}

// Each round's returned rows, sorted by key, to be looked up by the writes of that round.
struct Returned {
    std::string key;
    bool inserted;
    bool operator<(const Returned& other) const { return key < other.key; }
};

std::vector<Returned> returned_rows(const PgResult& result) {
    std::vector<Returned> rows;
    rows.reserve(static_cast<std::size_t>(result.rows()));
    for (int r = 0; r < result.rows(); ++r) {
        rows.push_back({result.text(r, 0), result.text(r, 1) == "t"});
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace

std::vector<ScoreOutcome> write_score_batch(PgConnection& conn,
                                            std::span<const NewPlayer* const> players) {
    if (players.empty()) {
        return {};
    }
    const std::vector<std::size_t> round = rounds_of(players);
    const auto results = conn.run_together(set_scores_name, statements_of(players, round));
    std::vector<std::vector<Returned>> returned;
    returned.reserve(results.size());
    for (const PgResult& r : results) {
        returned.push_back(returned_rows(r));
    }
    // A write whose key did not come back met another owner.
    std::vector<ScoreOutcome> outcomes;
    outcomes.reserve(players.size());
    for (std::size_t i = 0; i < players.size(); ++i) {
        const auto& rows = returned[round[i]];
        const auto found =
            std::lower_bound(rows.begin(), rows.end(), Returned{players[i]->key, false});
        if (found == rows.end() || found->key != players[i]->key) {
            outcomes.push_back(ScoreOutcome::refused);
        } else {
            outcomes.push_back(found->inserted ? ScoreOutcome::registered : ScoreOutcome::updated);
        }
    }
    return outcomes;
}

} // namespace server
