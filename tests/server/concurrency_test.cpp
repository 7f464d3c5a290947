// Many players at once: one name has one owner, and no acknowledged write goes missing.

#include "server_fixture.h"

#include "protocol/reply.h"

#include <algorithm>
#include <atomic>
#include <barrier>
#include <functional>
#include <thread>
#include <vector>

namespace {

using server_test::Answer;
using server_test::Poster;
using server_test::StoreServerTest;

// The barrier, the answer list and the server's thread count all derive from this number, so they
// change together.
constexpr int racers = 24;

// Runs one request per thread, all released at the same moment; returns the answers by thread.
std::vector<Answer> race(int port, const std::function<Answer(Poster&, int)>& request) {
    // Sized in advance and never resized, so each thread can write its own element without a lock.
    std::vector<Answer> answers(racers);
    // The count must equal the number of threads that arrive; with one fewer, the rest would wait
    // forever.
    std::barrier start(racers);
    std::vector<std::thread> threads;
    for (int i = 0; i < racers; ++i) {
        // The index is captured by value because the loop goes on changing it. The other locals
        // are captured by reference, which holds because all threads are joined before the
        // function returns.
        threads.emplace_back([&, i] {
            Poster poster(port);
            poster.board(); // connect before the race
            start.arrive_and_wait();
            answers[i] = request(poster, i);
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    return answers;
}

// Letter-case variants of one name, so that the race is also one of keys.
std::string variant(int i) {
    const char* names[] = {"Çağlar", "ÇAĞLAR", "çağlar", "ÇaĞlAr"};
    // With 24 threads each of the four spellings is used six times.
    return names[i % 4];
}

class Concurrency : public StoreServerTest {
protected:
    // Replaces the fixture's own set-up, so it has to do the skipping itself when no PostgreSQL is
    // configured. The skip returns before a server is started.
    void SetUp() override {
        if (GetParam() == server_test::Store::postgres && server_test::postgres_url().empty()) {
            GTEST_SKIP() << server_test::no_postgres;
        }
        auto wide = options();
        // More server threads than racers, so that the requests can meet in the store instead of
        // queuing for a thread. The board must also be long enough to list all 24 players.
        wide.threads = racers + 2;
        wide.board_size = 1000;
        start(wide);
    }

    // Exactly one of the player numbers can set the name's score.
    void expect_one_owner() {
        // The numbers 1000 to 1023 must be those used in the race before, or the true owner would
        // not be among them and nobody would succeed.
        const auto answers = race(server().port(), [](Poster& p, int i) {
            return p.update("Çağlar", 1000 + i, 5000 + i);
        });
        const auto owners = std::count_if(answers.begin(), answers.end(),
                                          [](const Answer& a) { return a.status == 200; });
        const auto refused = std::count_if(answers.begin(), answers.end(),
                                           [](const Answer& a) { return a.status == 403; });
        EXPECT_EQ(owners, 1);
        EXPECT_EQ(refused, racers - 1);
        // A single board line shows that no spelling of the name has slipped in as a second
        // player.
        EXPECT_EQ(protocol::used_pieces(client().board().body).size(), 1u);
    }
};

TEST_P(Concurrency, OneNameAddedAtOnceGetsOneOwner) {
    const auto answers =
        race(server().port(), [](Poster& p, int i) { return p.add(variant(i), 1000 + i); });
    const auto added = std::count_if(answers.begin(), answers.end(),
                                     [](const Answer& a) { return a.body == "eklendi;"; });
    const auto kept = std::count_if(answers.begin(), answers.end(),
                                    [](const Answer& a) { return a.body == "kayitli;"; });
    EXPECT_EQ(added, 1);
    EXPECT_EQ(kept, racers - 1);

    // The stored letters are those of the one that won.
    const auto winner = std::find_if(answers.begin(), answers.end(),
                                     [](const Answer& a) { return a.body == "eklendi;"; });
    ASSERT_NE(winner, answers.end());
    // The position in the answers is the thread index, which gives the spelling it sent: if thread
    // 5 won, the stored name must be "ÇAĞLAR".
    EXPECT_EQ(client().check("çağLAR").body, variant(int(winner - answers.begin())) + ";");
    expect_one_owner();
}

TEST_P(Concurrency, OneNameRegisteredByUpdatesAtOnceGetsOneOwner) {
    // An update of a free name registers it, so here the race is for ownership through the other
    // command. Every later arrival carries a foreign number and must not get 200.
    const auto answers =
        race(server().port(), [](Poster& p, int i) { return p.update(variant(i), 1000 + i, i); });
    const auto registered = std::count_if(answers.begin(), answers.end(),
                                          [](const Answer& a) { return a.status == 200; });
    EXPECT_EQ(registered, 1);
    expect_one_owner();
}

TEST_P(Concurrency, EveryAcknowledgedWriteIsKept) {
    constexpr int rounds = 10;
    // Shared by all the threads, hence atomic.
    std::atomic<int> failures = 0;
    race(server().port(), [&](Poster& p, int i) {
        Answer last;
        for (int round = 1; round <= rounds; ++round) {
            // Each thread writes only its own player, and ten rounds never reach the next player's
            // hundred, so the final order is known in advance.
            last = p.update("oyuncu" + std::to_string(i), i, i * 100 + round);
            failures += last.status == 200 ? 0 : 1;
        }
        return last;
    });
    EXPECT_EQ(failures, 0);

    const auto lines = protocol::used_pieces(client().board().body);
    // Stops the test here when lines are missing, since the loop below indexes all 24.
    ASSERT_EQ(lines.size(), std::size_t(racers));
    for (int rank = 0; rank < racers; ++rank) {
        // The highest thread index has the highest score: rank 0 is player 23 with "1. oyuncu23
        // 2310", and rank 23 is player 0 with 10 points.
        const int i = racers - 1 - rank;
        EXPECT_EQ(lines[rank], std::to_string(rank + 1) + ". oyuncu" + std::to_string(i) + " " +
                                   std::to_string(i * 100 + rounds));
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, Concurrency, server_test::all_stores(), server_test::store_name);

} // namespace
