// A batch of score writes on PostgreSQL, sent as one statement per round of distinct names: each
// write's outcome as if the writes had run one by one in the batch's order, and a failure
// anywhere stores nothing of the batch.

#include "server_fixture.h"

#include "server/rules/name_key.h"
#include "server/store/postgres_connection.h"
#include "server/store/postgres_score_batch.h"
#include "server/store/postgres_store.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

using server::ScoreOutcome;

struct Write {
    std::string name;
    std::optional<std::int32_t> number;
    std::int32_t score;
};

class PostgresScoreBatch : public ::testing::Test {
protected:
    void SetUp() override {
        if (server_test::postgres_url().empty()) {
            GTEST_SKIP() << server_test::no_postgres;
        }
        url_ = schemas_.url("batch");
        store_.emplace(url_, 2);
        conn_.emplace(url_);
        conn_->prepare(server::set_scores_name, server::set_scores_sql);
    }

    // Sorted by key as the writer sorts a batch, writes of one name in the order given.
    std::vector<ScoreOutcome> write(const std::vector<Write>& writes) {
        std::vector<server::NewPlayer> players;
        for (const Write& w : writes) {
            players.push_back({w.name, server::name_key(w.name), w.number, w.score});
        }
        std::vector<const server::NewPlayer*> batch;
        for (const auto& p : players) {
            batch.push_back(&p);
        }
        std::ranges::stable_sort(batch, {}, [](const server::NewPlayer* p) { return p->key; });
        const auto sorted_outcomes = server::write_score_batch(*conn_, batch);
        std::vector<ScoreOutcome> outcomes(writes.size());
        for (std::size_t i = 0; i < batch.size(); ++i) {
            outcomes[static_cast<std::size_t>(batch[i] - players.data())] = sorted_outcomes[i];
        }
        return outcomes;
    }

    std::optional<std::int32_t> score_of(const std::string& name) {
        const auto player = store_->find(server::name_key(name));
        return player ? std::optional(player->score) : std::nullopt;
    }

    std::vector<std::string> board() {
        std::vector<std::string> names;
        for (const auto& line : store_->best(100)) {
            names.push_back(line.name);
        }
        return names;
    }

    server_test::PostgresSchemas schemas_;
    std::string url_;
    std::optional<server::PostgresStore> store_;
    std::optional<server::PgConnection> conn_;
};

constexpr auto registered = ScoreOutcome::registered;
constexpr auto updated = ScoreOutcome::updated;
constexpr auto refused = ScoreOutcome::refused;

TEST_F(PostgresScoreBatch, EachWriteIsAnsweredAsIfWrittenAlone) {
    struct Case {
        const char* what;
        std::vector<Write> before; // one batch each, written first
        std::vector<Write> batch;
        std::vector<ScoreOutcome> outcomes;
        std::vector<std::pair<std::string, std::int32_t>> scores;
    };
    const std::vector<Case> cases = {
        {"one name twice: the later score wins",
         {},
         {{"ada", 7, 10}, {"ada", 7, 20}},
         {registered, updated},
         {{"ada", 20}}},
        {"a wrong owner among right ones",
         {{"bora", 1, 5}, {"cem", 2, 6}, {"deniz", 3, 7}},
         {{"bora", 1, 50}, {"cem", 99, 60}, {"deniz", 3, 70}},
         {updated, refused, updated},
         {{"bora", 50}, {"cem", 6}, {"deniz", 70}}},
        {"a new name among taken ones",
         {{"ece", 4, 1}, {"gul", 5, 1}},
         {{"gul", 5, 2}, {"fuat", 6, 3}, {"ece", 4, 4}},
         {updated, registered, updated},
         {{"ece", 4}, {"fuat", 3}, {"gul", 2}}},
        {"one name three times, another player's write between the owner's",
         {},
         {{"hakan", 8, 1}, {"hakan", 9, 2}, {"hakan", 8, 3}},
         {registered, refused, updated},
         {{"hakan", 3}}},
        {"console writes (no player number) beside numbered ones",
         {{"irmak", std::nullopt, 1}},
         {{"irmak", std::nullopt, 2}, {"irmak", 10, 3}, {"jale", std::nullopt, 4}},
         {updated, refused, registered},
         {{"irmak", 2}, {"jale", 4}}},
        {"names that mean something in an array's text",
         {},
         {{"a\"b\\c,{d}", 11, 1}, {"NULL", 12, 2}, {"x, y", 13, 3}},
         {registered, registered, registered},
         {{"a\"b\\c,{d}", 1}, {"NULL", 2}, {"x, y", 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const Write& w : c.before) {
            ASSERT_EQ(write({w}), std::vector{registered});
        }
        EXPECT_EQ(write(c.batch), c.outcomes);
        for (const auto& [name, score] : c.scores) {
            EXPECT_EQ(score_of(name), score) << name;
        }
    }
    // The exact name came back, not a key or an unquoted NULL.
    const auto stored = store_->find(server::name_key("a\"b\\c,{d}"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->name, "a\"b\\c,{d}");
    const auto null_name = store_->find(server::name_key("NULL"));
    ASSERT_TRUE(null_name);
    EXPECT_EQ(null_name->name, "NULL");
    EXPECT_EQ(null_name->player_number, 12);
}

TEST_F(PostgresScoreBatch, AnUnchangedScoreKeepsItsPlaceAndAChangedOneGoesBehind) {
    ASSERT_EQ(write({{"ayse", 1, 50}, {"baran", 2, 50}, {"cenk", 3, 50}}),
              (std::vector{registered, registered, registered}));
    EXPECT_EQ(board(), (std::vector<std::string>{"ayse", "baran", "cenk"}));
    // ayse writes 50 again, twice: still first. baran goes to 60 and back to 50 in the same
    // batch: the second write changed the score, so baran now came last among the 50s.
    EXPECT_EQ(write({{"ayse", 1, 50}, {"baran", 2, 60}, {"ayse", 1, 50}, {"baran", 2, 50}}),
              (std::vector{updated, updated, updated, updated}));
    EXPECT_EQ(board(), (std::vector<std::string>{"ayse", "cenk", "baran"}));
}

TEST_F(PostgresScoreBatch, AFailureAnywhereStoresNothingOfTheBatch) {
    // A score of -7 is refused by the database itself, here in a name's second write, after the
    // first statement of the batch has run.
    conn_->exec("CREATE FUNCTION refuse_minus_seven() RETURNS trigger LANGUAGE plpgsql AS $$ "
                "BEGIN IF NEW.score = -7 THEN RAISE EXCEPTION 'refused for the test'; END IF; "
                "RETURN NEW; END $$; "
                "CREATE TRIGGER refuse_minus_seven BEFORE INSERT OR UPDATE ON players "
                "FOR EACH ROW EXECUTE FUNCTION refuse_minus_seven()");
    ASSERT_EQ(write({{"kaan", 1, 5}}), std::vector{registered});
    EXPECT_THROW(write({{"kaan", 1, 6}, {"lale", 2, 7}, {"kaan", 1, -7}, {"mert", 3, 8}}),
                 server::PostgresError);
    EXPECT_EQ(score_of("kaan"), 5);
    EXPECT_EQ(score_of("lale"), std::nullopt);
    EXPECT_EQ(score_of("mert"), std::nullopt);
    // The connection is left ready for the next batch.
    EXPECT_TRUE(conn_->healthy());
    EXPECT_EQ(write({{"kaan", 1, 6}, {"lale", 2, 7}}), (std::vector{updated, registered}));
    EXPECT_EQ(score_of("kaan"), 6);
}

} // namespace
