// The board kept in memory: read again after a write that may change it, and only then, and
// always equal to what the store holds once the write is acknowledged.

#include "server_fixture.h"

#include "server/rules/board.h"
#include "server/rules/score_commands.h"
#include "server/store/sqlite_store.h"

#include <string>

namespace {

// The real store, counting the board reads that reach it.
class CountingStore : public server::PlayerStore {
public:
    explicit CountingStore(const std::string& path) : store_(path) {}

    std::optional<server::Player> find(std::string_view key) override { return store_.find(key); }
    std::vector<server::NameEntry> registered_names(std::size_t limit) override {
        return store_.registered_names(limit);
    }
    bool add(const server::NewPlayer& p) override { return store_.add(p); }
    server::ScoreOutcome set_score(const server::NewPlayer& p) override {
        return store_.set_score(p);
    }
    std::vector<server::BoardLine> best(int count) override {
        ++reads;
        return store_.best(count);
    }
    std::size_t add_all(std::span<const server::NewPlayer> p) override { return store_.add_all(p); }
    std::optional<std::uint64_t> changes_elsewhere() const override {
        return store_.changes_elsewhere();
    }
    // What the store holds, not counted.
    std::string board(int size) { return server::board_reply(store_.best(size)); }

    int reads = 0;

private:
    server::SqliteStore store_;
};

TEST(Board, IsReadAgainOnlyAfterAWriteThatMayChangeIt) {
    server_test::TempDir dir;
    CountingStore store(dir.file("scores.db"));
    server::Board board(store, 3);
    server::Commands commands(store, board);
    const auto set = [&](const std::string& name, int kid, int score) {
        const auto reply = commands.handle("komut=veriguncelle&skorum=" + std::to_string(score) +
                                           "&isim=" + name + "&kid=" + std::to_string(kid));
        ASSERT_EQ(reply.status, 200) << reply.body;
    };
    // Five players, 10 to 50: the board holds p5, p4 and p3 (30).
    for (int i = 1; i <= 5; ++i) {
        set("p" + std::to_string(i), i, i * 10);
    }
    ASSERT_EQ(board.current()->reply, "1. p5 50;2. p4 40;3. p3 30;");

    const struct {
        const char* what;
        const char* name;
        int kid, score;
        bool read_again;
    } writes[] = {
        {"an off-board score below the last line", "p1", 1, 25, false},
        {"an off-board score equal to the last line, reached later", "p2", 2, 30, false},
        {"a new player below the last line", "p6", 6, 5, false},
        {"an off-board score passing the last line", "p1", 1, 35, true},
        {"a player on the board, dropping off it", "p5", 5, 0, true},
        {"a player on the board, unchanged", "p4", 4, 40, true},
        {"a refused write (another kid)", "p4", 9, 99, false},
    };
    for (const auto& w : writes) {
        SCOPED_TRACE(w.what);
        const int before = store.reads;
        commands.handle("komut=veriguncelle&skorum=" + std::to_string(w.score) + "&isim=" + w.name +
                        "&kid=" + std::to_string(w.kid));
        EXPECT_EQ(board.current()->reply, store.board(3));
        EXPECT_EQ(store.reads - before, w.read_again ? 1 : 0);
        // Read once, then served from memory.
        EXPECT_EQ(board.ready()->reply, store.board(3));
        board.current();
        EXPECT_EQ(store.reads - before, w.read_again ? 1 : 0);
    }
}

TEST(Board, MayChangeByItsLastLineItsPlayersAndItsRoom) {
    server::BoardSnapshot board;
    board.lines = {{"A", 50}, {"B", 40}};
    board.keys = {"a", "b"};
    const struct {
        int size;
        const char* key;
        int score;
        bool changes;
    } cases[] = {
        {2, "c", 41, true}, {2, "c", 40, false}, {2, "c", -7, false},
        {2, "b", 0, true},  {2, "a", 50, true},  {3, "c", -7, true}, // room for one more
    };
    for (const auto& c : cases) {
        EXPECT_EQ(server::may_change(board, c.size, c.key, c.score), c.changes)
            << c.size << " " << c.key << " " << c.score;
    }
    EXPECT_TRUE(server::may_change(server::BoardSnapshot{}, 1, "a", 0));
}

} // namespace
