// What the front refuses before buffering it, and what it answers as one would hope: oversize
// requests, bodies of every framing over 8 KiB, pipelined requests, and byte ranges.

#include "raw_client.h"
#include "server_fixture.h"

#include <optional>
#include <string>

namespace {

using server_test::post_request;
using server_test::RawClient;
using server_test::ServerTest;

class FrontRequests : public ServerTest {
protected:
    void SetUp() override {
        auto options = server_test::test_options(dir());
        // Also how long a refused connection lingers for its client to close it.
        options.request_timeout_ms = 1000;
        start(options);
        ASSERT_EQ(client().update("Ali", 5, 100).status, 200);
    }

    // The server must answer what has been sent so far, and then close.
    void expect_refused(const std::string& sent, int status, const std::string& what) {
        RawClient raw(server().port());
        raw.send(sent);
        const auto reply = raw.read_reply();
        ASSERT_TRUE(reply) << what;
        EXPECT_EQ(reply->status, status) << what;
        EXPECT_EQ(reply->header("connection"), "close") << what;
        EXPECT_EQ(reply->body.find(';'), std::string::npos) << what;
        EXPECT_TRUE(raw.closed_by_server(10000)) << what;
    }

    void expect_unchanged() { EXPECT_EQ(client().board().body, "1. Ali 100;"); }
};

std::string fields(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += "X-Field-" + std::to_string(i) + ": 1\r\n";
    }
    return text;
}

TEST_F(FrontRequests, OversizeRequestLinesHeadersAndFieldCountsAreRefused) {
    const struct {
        std::string what;
        std::string sent;
        int status;
    } cases[] = {
        {"request line", "GET /" + std::string(2000, 'a') + " HTTP/1.1\r\nHost: x\r\n\r\n", 414},
        {"one long field",
         "GET / HTTP/1.1\r\nHost: x\r\nX-Pad: " + std::string(9000, 'x') + "\r\n\r\n", 431},
        {"too many fields", "GET / HTTP/1.1\r\nHost: x\r\n" + fields(100) + "\r\n", 431},
        // The header block never ends: 16 KiB of lines, and the reply comes all the same.
        {"endless header", "POST /gamedata/veri.php HTTP/1.1\r\n" + fields(1000), 431},
        {"not HTTP", "HELLO THERE\r\n\r\n", 400},
    };
    for (const auto& c : cases) {
        expect_refused(c.sent, c.status, c.what);
    }
    expect_unchanged();
}

TEST_F(FrontRequests, BodiesOver8KiBAreRefusedWithoutBeingRead) {
    const std::string head = "POST /gamedata/veri.php HTTP/1.1\r\nHost: x\r\n";
    std::string small_chunks;
    for (int i = 0; i < 9; ++i) {
        small_chunks += "400\r\n" + std::string(1024, 'x') + "\r\n"; // 9 KiB, never terminated
    }
    const struct {
        std::string what;
        std::string sent;
        int status;
    } cases[] = {
        // Only the header is sent: the answer cannot wait for a gigabyte.
        {"declared length", head + "Content-Length: 1073741824\r\n\r\n", 413},
        {"one huge chunk", head + "Transfer-Encoding: chunked\r\n\r\n40000000\r\n", 413},
        {"small chunks", head + "Transfer-Encoding: chunked\r\n\r\n" + small_chunks, 413},
        // No length and no chunks: the body would run to the end of the connection.
        {"no length", head + "\r\nkomut=veriguncelle&skorum=1&isim=Ali&kid=5", 411},
    };
    for (const auto& c : cases) {
        expect_refused(c.sent, c.status, c.what);
    }
    expect_unchanged();
}

TEST_F(FrontRequests, OtherTransferCodingsAndAMissingHostAreRefused) {
    const std::string post = "POST /gamedata/veri.php HTTP/1.1\r\n";
    const std::string write = "komut=veriguncelle&skorum=900&isim=Ali&kid=5";
    const std::string length = "Content-Length: " + std::to_string(write.size()) + "\r\n";
    const struct {
        std::string what;
        std::string sent;
    } cases[] = {
        {"unknown coding with a length",
         post + "Host: x\r\nTransfer-Encoding: xchunked\r\n" + length + "\r\n" + write},
        {"unknown coding alone", post + "Host: x\r\nTransfer-Encoding: xchunked\r\n\r\n" + write},
        {"a coding before chunked",
         post + "Host: x\r\nTransfer-Encoding: gzip, chunked\r\n\r\n2c\r\n" + write +
             "\r\n0\r\n\r\n"},
        {"HTTP/1.1 without Host", post + length + "\r\n" + write},
    };
    for (const auto& c : cases) {
        expect_refused(c.sent, 400, c.what);
    }
    expect_unchanged();
    // HTTP/1.0 had no Host yet.
    RawClient raw(server().port());
    raw.send("POST /gamedata/veri.php HTTP/1.0\r\nContent-Length: 15\r\n\r\nkomut=vericekme");
    const auto reply = raw.read_reply();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(reply->body, "1. Ali 100;");
}

TEST_F(FrontRequests, EveryReplyForbidsTypeSniffing) {
    const struct {
        std::string what;
        std::string sent;
        int status;
    } cases[] = {
        {"a command", post_request("komut=vericekme"), 200},
        {"a refused command", post_request("komut=nothing"), 400},
        {"the page", "GET / HTTP/1.1\r\nHost: x\r\n\r\n", 200},
        {"a wrong method", "GET /gamedata/veri.php HTTP/1.1\r\nHost: x\r\n\r\n", 405},
        {"an unknown path", "GET /nothing HTTP/1.1\r\nHost: x\r\n\r\n", 404},
        {"a refused framing", "HELLO THERE\r\n\r\n", 400},
    };
    for (const auto& c : cases) {
        RawClient raw(server().port());
        raw.send(c.sent);
        const auto reply = raw.read_reply();
        ASSERT_TRUE(reply) << c.what;
        EXPECT_EQ(reply->status, c.status) << c.what;
        EXPECT_EQ(reply->header("x-content-type-options"), "nosniff") << c.what;
    }
}

// Fields other than the command's are ignored, so padding sets the exact size of a real write.
std::string update_of_size(int score, std::size_t size) {
    std::string body =
        "komut=veriguncelle&skorum=" + std::to_string(score) + "&isim=Ali&kid=5&pad=";
    body.append(size - body.size(), 'x');
    return body;
}

TEST_F(FrontRequests, TheBodyLimitIsExactly8192Bytes) {
    const auto at_limit = client().post_body(update_of_size(700, 8192));
    EXPECT_EQ(at_limit.status, 200) << at_limit.body;
    EXPECT_EQ(client().board().body, "1. Ali 700;");
    const std::string over = update_of_size(800, 8193);
    expect_refused(post_request(over), 413, "Content-Length 8193");
    std::string chunked = "POST /gamedata/veri.php HTTP/1.1\r\nHost: x\r\n"
                          "Transfer-Encoding: chunked\r\n\r\n";
    chunked += "1000\r\n" + over.substr(0, 4096) + "\r\n";
    chunked += "1001\r\n" + over.substr(4096) + "\r\n0\r\n\r\n";
    expect_refused(chunked, 413, "8193 bytes in chunks");
    EXPECT_EQ(client().board().body, "1. Ali 700;");
}

TEST_F(FrontRequests, ChunkedBodiesWithinTheLimitAreServed) {
    RawClient raw(server().port());
    raw.send("POST /gamedata/veri.php HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n"
             "5\r\nkomut\r\nA\r\n=vericekme\r\n0\r\n\r\n");
    const auto reply = raw.read_reply();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(reply->body, "1. Ali 100;");
}

// A plain board request is answered from the I/O thread's copy of the reply on its wire form;
// a request with another field beside komut is answered by the command. Both must be the same
// reply, before and after the board changes, kept alive or closing.
TEST_F(FrontRequests, TheBoardFromItsWireCopyIsTheReplyTheCommandMakes) {
    const struct {
        const char* what;
        const char* headers;
        const char* connection;
    } cases[] = {
        {"kept alive", "", ""},
        {"closing", "Connection: close\r\n", "close"},
    };
    for (const auto& c : cases) {
        for (const int score : {100, 700}) {
            ASSERT_EQ(client().update("Ali", 5, score).status, 200);
            // The first after the write reads the board; the next ones find it ready.
            const char* bodies[] = {"komut=vericekme", "komut=vericekme",
                                    "komut=vericekme&ignored=1"};
            std::optional<server_test::RawReply> replies[3];
            for (int i = 0; i < 3; ++i) {
                RawClient raw(server().port());
                raw.send(post_request(bodies[i], c.headers));
                replies[i] = raw.read_reply();
                ASSERT_TRUE(replies[i]) << c.what << " " << bodies[i];
            }
            const std::string board = "1. Ali " + std::to_string(score) + ";";
            for (const auto& reply : replies) {
                EXPECT_EQ(reply->status, 200) << c.what;
                EXPECT_EQ(reply->body, board) << c.what;
                EXPECT_EQ(reply->headers, replies[2]->headers) << c.what;
            }
            EXPECT_EQ(replies[1]->header("connection"), c.connection) << c.what;
            EXPECT_EQ(replies[1]->header("x-content-type-options"), "nosniff") << c.what;
        }
    }
}

TEST_F(FrontRequests, PipelinedRequestsAreAnsweredInOrder) {
    RawClient raw(server().port());
    raw.send(post_request("komut=verisor&isim=ALI") + post_request("komut=vericekme") +
             "GET /gamedata/veri.php HTTP/1.1\r\nHost: x\r\n\r\n" +
             post_request("komut=veriguncelle&skorum=300&isim=Ali&kid=5") +
             post_request("komut=verisor&isim=Veli") + post_request("komut=vericekme"));
    const struct {
        int status;
        std::string body;
    } expected[] = {
        {200, "Ali;"},         {200, "1. Ali 100;"}, {405, "use POST"},
        {200, "guncellendi;"}, {200, "kayityok;"},   {200, "1. Ali 300;"},
    };
    for (const auto& e : expected) {
        const auto reply = raw.read_reply();
        ASSERT_TRUE(reply) << e.body;
        EXPECT_EQ(reply->status, e.status) << e.body;
        EXPECT_EQ(reply->body, e.body);
    }
    // The connection stays open for more.
    raw.send(post_request("komut=verisor&isim=ali"));
    const auto more = raw.read_reply();
    ASSERT_TRUE(more);
    EXPECT_EQ(more->body, "Ali;");
}

// A name check answered from memory is written as bytes; it must carry exactly the fields of a
// reply made the ordinary way (here the free name's, looked up on a worker).
TEST_F(FrontRequests, ANameCheckFromMemoryHasTheFieldsOfAnyReply) {
    for (const std::string origin : {"", "https://play.example"}) {
        auto options = server_test::test_options(dir(), origin.empty() ? "plain.db" : "cors.db");
        options.cors_origin = origin;
        start(options);
        ASSERT_EQ(client().update("Ali", 5, 100).status, 200);
        RawClient raw(server().port());
        raw.send(post_request("komut=verisor&isim=ALI") + post_request("komut=verisor&isim=Veli"));
        const auto known = raw.read_reply();
        const auto free = raw.read_reply();
        ASSERT_TRUE(known && free) << origin;
        EXPECT_EQ(known->body, "Ali;");
        EXPECT_EQ(free->body, "kayityok;");
        EXPECT_EQ(known->header("content-length"), "4");
        EXPECT_EQ(known->header("access-control-allow-origin"), origin);
        auto fields = known->headers;
        auto other = free->headers;
        fields.erase("content-length");
        other.erase("content-length");
        EXPECT_EQ(fields, other) << origin;
    }
}

// A check of a free name is read once on the I/O thread and only looked up on a worker. Its
// reply must be the one the command makes by the general path (a form that begins otherwise),
// and a free name must never be remembered as free.
TEST_F(FrontRequests, AFreeNameCheckIsTheReplyTheCommandMakes) {
    for (const std::string origin : {"", "https://play.example"}) {
        auto options = server_test::test_options(dir(), origin.empty() ? "plain.db" : "cors.db");
        options.cors_origin = origin;
        start(options);
        RawClient raw(server().port());
        raw.send(post_request("komut=verisor&isim=VELI") + post_request("isim=VELI&komut=verisor"));
        const auto fast = raw.read_reply();
        const auto general = raw.read_reply();
        ASSERT_TRUE(fast && general) << origin;
        EXPECT_EQ(fast->status, 200);
        EXPECT_EQ(fast->body, "kayityok;");
        EXPECT_EQ(fast->body, general->body);
        EXPECT_EQ(fast->headers, general->headers) << origin;

        ASSERT_EQ(client().update("Veli", 6, 50).status, 200);
        raw.send(post_request("komut=verisor&isim=veli"));
        const auto taken = raw.read_reply();
        ASSERT_TRUE(taken);
        EXPECT_EQ(taken->body, "Veli;");
    }
}

// Free names and names in memory take the same tokens of the name checks' limit.
TEST_F(FrontRequests, FreeNameChecksAreRateLimitedOnTheIoThread) {
    auto options = server_test::test_options(dir(), "limited.db");
    options.name_checks = {1, 3}; // a token a minute: none comes back while the test runs
    options.rate_limit_loopback = true;
    start(options);
    ASSERT_EQ(client().update("Ali", 5, 100).status, 200);
    RawClient raw(server().port());
    const char* checks[] = {"komut=verisor&isim=Veli", "komut=verisor&isim=ALI",
                            "komut=verisor&isim=Deniz", "komut=verisor&isim=Can"};
    const int expected[] = {200, 200, 200, 429};
    for (int i = 0; i < 4; ++i) {
        raw.send(post_request(checks[i]));
        const auto reply = raw.read_reply();
        ASSERT_TRUE(reply) << checks[i];
        EXPECT_EQ(reply->status, expected[i]) << checks[i];
    }
}

TEST_F(FrontRequests, ManyRangesGetOneWholePage) {
    const auto whole = client().get("/");
    ASSERT_EQ(whole.status, 200);

    std::string ranges = "bytes=0-";
    for (int i = 1; i < 1170; ++i) {
        ranges += ",0-";
    }
    RawClient raw(server().port());
    raw.send("GET / HTTP/1.1\r\nHost: x\r\nRange: " + ranges + "\r\n\r\n");
    const auto reply = raw.read_reply();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(reply->body, whole.body);
    EXPECT_EQ(reply->headers.count("content-range"), 0u);
    // Nothing follows the one reply.
    raw.send(post_request("komut=vericekme"));
    const auto next = raw.read_reply();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->body, "1. Ali 100;");
    EXPECT_FALSE(raw.has_data());
}

TEST_F(FrontRequests, ExpectContinueIsAnswered) {
    RawClient raw(server().port());
    raw.send("POST /gamedata/veri.php HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\n"
             "Content-Length: 15\r\n\r\n");
    const auto go_on = raw.read_reply();
    ASSERT_TRUE(go_on);
    EXPECT_EQ(go_on->status, 100);
    raw.send("komut=vericekme");
    const auto reply = raw.read_reply();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->body, "1. Ali 100;");
}

} // namespace
