// The front under clients that hold what they can: a trickling request is cut at its deadline
// while others are served, connections over a cap take the places of idle and half-sent ones
// (oldest first) and are refused only when every place is busy, a crowded server cuts requests
// sooner, a full worker queue answers 503, and stop() closes held connections instead of waiting
// for them.

#include "raw_client.h"
#include "server_fixture.h"

#include <sqlite3.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using server_test::post_request;
using server_test::RawClient;
using server_test::ServerTest;

class FrontConnections : public ServerTest {
protected:
    void SetUp() override {} // each test starts its own server
};

TEST_F(FrontConnections, ATricklingRequestIsCutWhileOthersAreServed) {
    auto options = server_test::test_options(dir());
    options.request_timeout_ms = 1500;
    start(options);
    ASSERT_EQ(client().add("Ali", 1).status, 200);

    const std::string request = post_request("komut=vericekme&pad=" + std::string(300, 'x'));
    RawClient trickler(server().port());
    std::size_t sent = 0;
    int served_while_held = 0;
    bool cut = false;
    // One byte every 50 ms would take over 16 s for the whole request.
    while (sent < request.size()) {
        if (!trickler.send(request.substr(sent, 1))) {
            cut = true;
            break;
        }
        ++sent;
        // A player on another connection is answered in the meantime...
        ASSERT_EQ(server_test::Poster(server().port()).board().body, "1. Ali 1;");
        // ...while the trickler is still held.
        if (trickler.closed_by_server(0)) {
            cut = true;
            break;
        }
        ++served_while_held;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(cut) << "the whole request was trickled in";
    EXPECT_LT(sent, request.size());
    EXPECT_GE(served_while_held, 1);
}

// Holds the database's write lock, so the one worker's write waits in the commit queue.
class WriteLock {
public:
    explicit WriteLock(const std::string& path) {
        sqlite3_open(path.c_str(), &db_);
        ok_ = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~WriteLock() { release(); }
    void release() {
        if (db_ != nullptr) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(db_);
            db_ = nullptr;
        }
    }
    bool ok() const { return ok_; }

private:
    sqlite3* db_ = nullptr;
    bool ok_ = false;
};

// With `cap` connections whose requests are being answered (their writes wait for the database's
// write lock), one more is refused with a 503 and closed. Once they are answered and idle, a
// newcomer takes the place of one of them, the one idle longest.
void expect_capped_at(int port, int cap, const std::string& db) {
    WriteLock lock(db);
    ASSERT_TRUE(lock.ok());
    std::vector<std::unique_ptr<RawClient>> held;
    for (int i = 0; i < cap; ++i) {
        held.push_back(std::make_unique<RawClient>(port));
        ASSERT_TRUE(held.back()->send(
            post_request("komut=veriguncelle&skorum=1&isim=held" + std::to_string(i) + "&kid=1")));
    }
    // Time for the server to read them whole and hand them to the workers.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    RawClient over(port);
    const auto refused = over.read_reply();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 503);
    EXPECT_EQ(refused->header("retry-after"), "1");
    EXPECT_TRUE(over.closed_by_server(10000));

    lock.release();
    for (auto& c : held) {
        const auto reply = c->read_reply();
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 200); // served, and kept open
    }
    RawClient again(port);
    again.send(post_request("komut=vericekme"));
    const auto reply = again.read_reply();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    // Which of them was idle longest depends on the order their replies left in.
    int closed = 0;
    for (int round = 0; round < 1000 && closed == 0; ++round) {
        for (auto& c : held) {
            closed += c->closed_by_server(0) ? 1 : 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(closed, 1);
}

TEST_F(FrontConnections, ConnectionsPerAddressAreCapped) {
    auto options = server_test::test_options(dir());
    options.max_connections_per_address = 3;
    options.idle_timeout_ms = 60000;
    start(options);
    expect_capped_at(server().port(), 3, options.db_path);
}

TEST_F(FrontConnections, ConnectionsInTotalAreCapped) {
    auto options = server_test::test_options(dir());
    options.max_connections = 4;
    options.idle_timeout_ms = 60000;
    start(options);
    expect_capped_at(server().port(), 4, options.db_path);
}

// Connections that answered one request each, idle in the order they were made.
std::vector<std::unique_ptr<RawClient>> idle_clients(int port, int count) {
    std::vector<std::unique_ptr<RawClient>> idle;
    for (int i = 0; i < count; ++i) {
        idle.push_back(std::make_unique<RawClient>(port));
        idle.back()->send(post_request("komut=vericekme"));
        EXPECT_TRUE(idle.back()->read_reply());
        // The server marks a connection idle once its reply is written, which may come after
        // the client has read it: let it, so the connections are idle in the order made.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return idle;
}

// Served on a connection of its own: the status, 0 for none.
int served(int port) {
    RawClient c(port);
    c.send(post_request("komut=vericekme"));
    const auto reply = c.read_reply();
    return reply ? reply->status : 0;
}

TEST_F(FrontConnections, AtACapTheConnectionIdleLongestMakesRoom) {
    // The total, and the cap of one address (a NAT's players): the same rule.
    for (const bool per_address : {false, true}) {
        SCOPED_TRACE(per_address ? "per address" : "in total");
        auto options = server_test::test_options(dir());
        (per_address ? options.max_connections_per_address : options.max_connections) = 3;
        options.idle_timeout_ms = 60000;
        start(options);
        auto idle = idle_clients(server().port(), 3);
        // The first is used again, so the second has been idle longest.
        idle[0]->send(post_request("komut=vericekme"));
        ASSERT_TRUE(idle[0]->read_reply());
        std::this_thread::sleep_for(std::chrono::milliseconds(50));

        EXPECT_EQ(served(server().port()), 200);
        EXPECT_TRUE(idle[1]->closed_by_server(10000));
        for (const int kept : {0, 2}) {
            EXPECT_FALSE(idle[kept]->closed_by_server(0)) << kept;
            idle[kept]->send(post_request("komut=vericekme"));
            const auto reply = idle[kept]->read_reply();
            ASSERT_TRUE(reply) << kept;
            EXPECT_EQ(reply->status, 200);
        }
    }
}

TEST_F(FrontConnections, AtTheCapTheRequestArrivingLongestMakesRoom) {
    auto options = server_test::test_options(dir());
    options.max_connections = 3;
    options.request_timeout_ms = 60000;
    options.crowded_request_timeout_ms = 60000;
    start(options);
    std::vector<std::unique_ptr<RawClient>> halves;
    for (int i = 0; i < 3; ++i) {
        halves.push_back(std::make_unique<RawClient>(server().port()));
        halves.back()->send("POST /gamedata/veri.php HTTP/1.1\r\nHost: x\r\nContent-Le");
        std::this_thread::sleep_for(std::chrono::milliseconds(50)); // read in this order
    }
    EXPECT_EQ(served(server().port()), 200);
    EXPECT_TRUE(halves[0]->closed_by_server(10000));
    EXPECT_FALSE(halves[1]->closed_by_server(200));
    EXPECT_FALSE(halves[2]->closed_by_server(0));
}

TEST_F(FrontConnections, ACrowdedServerGivesRequestsTheShorterDeadline) {
    // Seven of eight places taken is crowded: the half-sent request is cut after 300 ms
    // instead of a minute. With two taken it is not.
    for (const int others : {6, 1}) {
        SCOPED_TRACE(others);
        auto options = server_test::test_options(dir());
        options.max_connections = 8;
        options.idle_timeout_ms = 60000;
        options.request_timeout_ms = 60000;
        options.crowded_request_timeout_ms = 300;
        start(options);
        auto idle = idle_clients(server().port(), others);
        RawClient half(server().port());
        half.send("POST /gamedata/veri.php HTTP/1.1\r\nHost: x\r\nContent-Le");
        EXPECT_EQ(half.closed_by_server(3000), others == 6);
    }
}

TEST_F(FrontConnections, AFullWorkerQueueAnswers503) {
    auto options = server_test::test_options(dir());
    options.threads = 1;
    options.queue_size = 1;
    start(options);
    ASSERT_EQ(client().add("Ali", 1).status, 200);

    WriteLock lock(options.db_path);
    ASSERT_TRUE(lock.ok());
    // At most two writes are held: one by the worker and one in the queue (only the first, if
    // the worker was slow to take it). Every other is turned away while the lock is held.
    constexpr int writers = 6;
    std::vector<std::unique_ptr<RawClient>> clients;
    for (int i = 0; i < writers; ++i) {
        clients.push_back(std::make_unique<RawClient>(server().port()));
        clients.back()->send(post_request("komut=veriguncelle&skorum=" + std::to_string(10 + i) +
                                          "&isim=Ali&kid=1"));
    }
    std::vector<bool> answered(writers, false);
    int busy = 0;
    const auto expect_busy = [&](const server_test::RawReply& reply) {
        EXPECT_EQ(reply.header("retry-after"), "1");
        ++busy;
    };
    for (int round = 0; round < 1000 && busy < writers - 2; ++round) {
        for (int i = 0; i < writers; ++i) {
            if (answered[i] || !clients[i]->has_data()) {
                continue;
            }
            const auto reply = clients[i]->read_reply();
            ASSERT_TRUE(reply);
            ASSERT_EQ(reply->status, 503) << "answered while the write lock is held";
            expect_busy(*reply);
            answered[i] = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_GE(busy, writers - 2);

    lock.release();
    int written = 0;
    for (int i = 0; i < writers; ++i) {
        if (answered[i]) {
            continue;
        }
        const auto reply = clients[i]->read_reply();
        ASSERT_TRUE(reply);
        if (reply->status == 503) {
            expect_busy(*reply);
        } else {
            EXPECT_EQ(reply->status, 200);
            ++written;
        }
    }
    EXPECT_GE(written, 1);
    EXPECT_LE(written, 2);
    EXPECT_EQ(busy + written, writers);
}

TEST_F(FrontConnections, StopClosesHeldConnectionsAtOnce) {
    auto options = server_test::test_options(dir());
    // Were stop() to wait for the clients, it would wait an hour.
    options.request_timeout_ms = 3600 * 1000;
    options.idle_timeout_ms = 3600 * 1000;
    start(options);

    std::vector<std::unique_ptr<RawClient>> held;
    for (int i = 0; i < 20; ++i) {
        held.push_back(std::make_unique<RawClient>(server().port()));
        if (i % 2 == 0) {
            held.back()->send("POST /gamedata/veri.php HTTP/1.1\r\nHost: x\r\nContent-Le");
        } else {
            held.back()->send(post_request("komut=vericekme"));
            ASSERT_TRUE(held.back()->read_reply()); // then idle, kept alive
        }
    }
    server().stop();
    EXPECT_FALSE(server().running());
    for (auto& c : held) {
        EXPECT_TRUE(c->closed_by_server(10000));
    }
}

} // namespace
