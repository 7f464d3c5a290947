// The HTTP client against a server of the tests' own: what goes out, what comes back whatever the
// status, failures, the size limit, dropped handles, many requests at once, hangs and shutdown.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

#include "engine/core/log.h"
#include "engine/net/http_client.h"
#include "engine/net_test_server.h"
#include "server/test_certificate.h"
#include "support/temp_dir.h"

using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;
using net_test::TestServer;

namespace {

// Pumps as frames would until `done` holds; the cap only ends a broken test, it measures nothing.
template <typename Done> int pump_until(HttpClient& client, Done done, int max_pumps = 50000) {
    // The count is returned whether `done` held or the cap was reached, so callers have to check
    // their condition again afterwards.
    int pumps = 0;
    while (!done() && pumps < max_pumps) {
        client.pump();
        ++pumps;
        // The pause leaves time for the transfers and the server's threads. With the default cap
        // the sleeps alone add up to at least ten seconds.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return pumps;
}

// Waits through the handle, which has to stay alive until the reply is in, and returns the
// response by value since the handle ends with this function. If the cap is hit, the expectation
// fails here and not only in the caller.
HttpResponse post_and_wait(HttpClient& client, const std::string& url, protocol::Form form = {}) {
    HttpRequest r = client.post_form(url, form);
    pump_until(client, [&] { return r.done(); });
    EXPECT_TRUE(r.done());
    return r.response();
}

} // namespace

TEST(HttpClient, PostsTheFieldsInOrderAsAnUrlEncodedFormWithNoHeaderOfItsOwn) {
    TestServer server;
    server.reply(200, "ok;");
    HttpClient client;
    HttpResponse r = post_and_wait(client, server.url(),
                                   {{"komut", "verisor"}, {"isim", "Şule Öz&x=1"}, {"kid", "42"}});
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "ok;");
    auto got = server.received();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].path, "/gamedata/veri.php");
    // Letters outside ASCII go out as their UTF-8 bytes, so Ş becomes %C5%9E. The space becomes a
    // plus, and the & and = inside the value are escaped, or they would split it into a further
    // field.
    EXPECT_EQ(got[0].body, "komut=verisor&isim=%C5%9Eule+%C3%96z%26x%3D1&kid=42");
    EXPECT_EQ(got[0].form,
              (protocol::Form{{"komut", "verisor"}, {"isim", "Şule Öz&x=1"}, {"kid", "42"}}));
    EXPECT_EQ(got[0].headers.find("Content-Type")->second, "application/x-www-form-urlencoded");
    for (const auto& [name, value] : got[0].headers) {
        // The REMOTE_ and LOCAL_ entries describe the connection and are added by the httplib
        // server on arrival; the client does not send them.
        static const std::set<std::string> expected{"Host",           "Accept",      "Content-Type",
                                                    "Content-Length", "REMOTE_ADDR", "REMOTE_PORT",
                                                    "LOCAL_ADDR",     "LOCAL_PORT"};
        EXPECT_EQ(expected.count(name), 1u) << "unexpected header " << name << ": " << value;
    }
}

// Here `ok` means that a whole reply arrived, not that the status was a good one: a 500 still has
// ok set and its body intact. The 204 covers a reply with no body.
TEST(HttpClient, HandsBackTheBodyWhateverTheStatus) {
    struct Case {
        int status;
        const char* body;
    };
    const Case cases[] = {{200, "a;b;"}, {500, "kayityok;"}, {404, "not here"}, {204, ""}};
    TestServer server;
    HttpClient client;
    for (const Case& c : cases) {
        server.reply(c.status, c.body);
        HttpResponse r = post_and_wait(client, server.url());
        EXPECT_TRUE(r.ok) << c.status << " " << r.error;
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.body, c.body) << c.status;
    }
}

TEST(HttpClient, ACompletionNeverArrivesInThePumpRightAfterThePost) {
    TestServer server;
    server.reply(200, "x;");
    HttpClient client;
    int calls = 0;
    HttpRequest r = client.post_form(server.url(), {}, [&](const HttpResponse&) { ++calls; });
    // However fast the reply, the first pump only finds it; it is handed back by a later one.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    client.pump();
    EXPECT_FALSE(r.done());
    EXPECT_EQ(calls, 0);
    pump_until(client, [&] { return r.done(); });
    EXPECT_EQ(calls, 1);
    // Further pumps must not hand the same completion over again.
    for (int i = 0; i < 10; ++i)
        client.pump();
    EXPECT_EQ(calls, 1) << "once only";
    EXPECT_EQ(client.in_flight(), 0u);
}

TEST(HttpClient, FailuresGiveAnEmptyBodyAndAReason) {
    const std::string refused = net_test::refused_url();
    // Besides a refused connection, the list has text that is no URL, an empty one, and two
    // schemes other than HTTP. The file path exists on common Unix systems, so reading it would
    // show up as a body.
    const std::string urls[] = {refused, "embedded", "", "file:///etc/passwd",
                                "ftp://127.0.0.1/gamedata/veri.php"};
    HttpClient client;
    for (const std::string& url : urls) {
        HttpResponse r = post_and_wait(client, url, {{"komut", "vericekme"}});
        EXPECT_FALSE(r.ok) << url;
        // Status 0 tells a failed transfer from any real HTTP reply.
        EXPECT_EQ(r.status, 0) << url;
        EXPECT_EQ(r.body, "") << url;
        EXPECT_FALSE(r.error.empty()) << url;
    }
}

TEST(HttpClient, ABodyOverOneMebibyteIsNotKept) {
    // This is 1,048,576 bytes. The first reply is a single byte over, and the last, exactly at the
    // limit, must be kept whole.
    const size_t limit = size_t(1) << 20;
    TestServer server;
    HttpClient client;
    // Announced by its length, and streamed in chunks with no length given.
    server.reply(200, std::string(limit + 1, 'x'));
    HttpResponse announced = post_and_wait(client, server.url());
    // With no length announced, the client can only notice the excess while the data is arriving.
    server.answer([limit](const net_test::Received&, httplib::Response& res) {
        res.set_chunked_content_provider("text/plain",
                                         [limit](size_t offset, httplib::DataSink& sink) {
                                             // Chunks of 65,536 bytes bring the offset to exactly
                                             // twice the limit after 32 of them, which is not yet
                                             // past it, so a client that kept reading would get a
                                             // 33rd before the end.
                                             if (offset > 2 * limit) {
                                                 sink.done();
                                                 return true;
                                             }
                                             // The provider runs after the outer handler has
                                             // returned, which is why both lambdas capture the
                                             // limit by value.
                                             std::string chunk(64 * 1024, 'y');
                                             return sink.write(chunk.data(), chunk.size());
                                         });
    });
    HttpResponse streamed = post_and_wait(client, server.url());
    for (const HttpResponse* r : {&announced, &streamed}) {
        EXPECT_FALSE(r->ok);
        EXPECT_EQ(r->body, "");
        // The text must name the size as the reason, so that an unrelated failure cannot pass this
        // test.
        EXPECT_NE(r->error.find("over"), std::string::npos) << r->error;
    }
    server.reply(200, std::string(limit, 'z'));
    HttpResponse exact = post_and_wait(client, server.url());
    EXPECT_TRUE(exact.ok) << exact.error;
    EXPECT_EQ(exact.body.size(), limit);
}

TEST(HttpClient, ADroppedRequestStillGoesOutButItsReplyIsDropped) {
    TestServer server;
    server.reply(200, "late;");
    HttpClient client;
    int calls = 0;
    {
        // The handle dies at the closing brace, before any pump has run. The counter lives outside
        // the block, so a callback that came anyway would be counted.
        HttpRequest r = client.post_form(server.url(), {{"komut", "veriekle"}},
                                         [&](const HttpResponse&) { ++calls; });
    }
    // With the handle gone, the client's own count is the only way to see that the transfer has
    // ended.
    pump_until(client, [&] { return client.in_flight() == 0; });
    EXPECT_EQ(client.in_flight(), 0u);
    EXPECT_EQ(server.count(), 1u) << "a request that was sent is not withdrawn";
    EXPECT_EQ(calls, 0);
}

TEST(HttpClient, ManyRequestsInFlightEachGetTheirOwnReply) {
    TestServer server;
    // The server echoes the first field's value, so every reply can be traced to its request: n=7
    // must come back as 7; and land in slot 7.
    server.answer([](const net_test::Received& r, httplib::Response& res) {
        res.set_content(r.form.empty() ? "?" : r.form[0].value + ";", "text/plain");
    });
    HttpClient client;
    // Keeping the handles matters: a request whose handle is dropped never gets its callback.
    std::vector<HttpRequest> requests;
    // Sized in advance, because the callbacks write by index in whatever order the replies arrive.
    std::vector<std::string> bodies(24);
    for (size_t i = 0; i < bodies.size(); ++i)
        requests.push_back(
            client.post_form(server.url(), {{"n", std::to_string(i)}},
                             [&bodies, i](const HttpResponse& r) { bodies[i] = r.body; }));
    // Nothing has been pumped yet, so all 24 still count, even those the server has already
    // answered.
    EXPECT_EQ(client.in_flight(), bodies.size());
    pump_until(client, [&] { return client.in_flight() == 0; });
    for (size_t i = 0; i < bodies.size(); ++i)
        EXPECT_EQ(bodies[i], std::to_string(i) + ";");
}

TEST(HttpClient, AReplyThatNeverComesNeitherStallsPumpsNorShutdown) {
    TestServer server;
    server.hang();
    // Held by pointer so that the test can destroy the client while the request is still open.
    auto client = std::make_unique<HttpClient>();
    HttpRequest r = client->post_form(server.url(), {{"komut", "vericekme"}});
    // Waits until the server has the request, so that what follows meets a transfer in progress
    // and not one still connecting.
    pump_until(*client, [&] { return server.count() == 1; });
    int pumps = 0;
    // A pump that waited for the reply would keep this loop from finishing.
    for (; pumps < 2000; ++pumps)
        client->pump();
    EXPECT_EQ(pumps, 2000);
    EXPECT_FALSE(r.done());
    EXPECT_EQ(client->in_flight(), 1u);
    client.reset(); // abandons the transfer: returns without waiting for the reply
    // The handle may outlive its client, and it stays unfinished instead of being completed by the
    // shutdown.
    EXPECT_FALSE(r.done());
}

TEST(HttpClient, AServerThatAcceptsAndNeverAnswersFailsTheRequestAtItsTimeout) {
    TestServer server;
    server.hang();
    engine::HttpClientOptions options;
    options.timeout_ms = 200; // the whole exchange; short, so the test is quick
    HttpClient client(nullptr, options);
    bool called = false;
    HttpResponse got;
    HttpRequest r = client.post_form(server.url(), {{"komut", "verisor"}, {"isim", "Ali"}},
                                     [&](const HttpResponse& response) {
                                         called = true;
                                         got = response;
                                     });
    pump_until(client, [&] { return r.done(); });
    ASSERT_TRUE(r.done()) << "the request ends instead of waiting for ever";
    EXPECT_TRUE(called) << "and its requester resumes, as after any failure";
    EXPECT_FALSE(got.ok);
    EXPECT_EQ(got.status, 0);
    EXPECT_TRUE(got.body.empty());
    EXPECT_NE(got.error.find("imeout"), std::string::npos) << got.error;
    EXPECT_EQ(client.in_flight(), 0u) << "nothing is left open";
    EXPECT_EQ(server.count(), 1u);
}

TEST(HttpClient, RequestsHaveATimeoutByDefault) {
    const engine::HttpClientOptions defaults;
    EXPECT_EQ(defaults.connect_timeout_ms, 10000);
    EXPECT_EQ(defaults.timeout_ms, 30000);
}

TEST(HttpClient, ACompletionThatThrowsIsLoggedAndTheOthersStillArrive) {
    TestServer server;
    server.reply(200, "x;");
    // The log and the lines its sink writes to are declared before the client, so they are still
    // there while the client, which is given a pointer to the log, is destroyed.
    engine::Log log;
    std::vector<std::string> lines;
    log.set_sink([&](engine::LogLevel, std::string_view m) { lines.emplace_back(m); });
    HttpClient client(&log);
    bool second = false;
    // The exception must stop at the client: it may neither leave pump nor keep the second request
    // from its callback.
    HttpRequest a = client.post_form(
        server.url(), {}, [](const HttpResponse&) { throw std::runtime_error("handler broke"); });
    HttpRequest b = client.post_form(server.url(), {}, [&](const HttpResponse&) { second = true; });
    pump_until(client, [&] { return client.in_flight() == 0; });
    EXPECT_TRUE(second);
    // One throw gives exactly one line, and that line carries the exception's own text.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("handler broke"), std::string::npos);
}

TEST(HttpClient, HttpsVerifiesThePeer) {
    testing_support::TempDir dir;
    const std::string cert = (dir / "cert.pem").string(), key = (dir / "key.pem").string();
    // The certificate signs itself, so no authority in the system's store vouches for it.
    server_test::write_self_signed_certificate(cert, key);
    TestServer server(cert, key);
    server.reply(200, "secure;");
    HttpClient system_store;
    HttpResponse untrusted = post_and_wait(system_store, server.url(true));
    EXPECT_FALSE(untrusted.ok) << "a certificate the system does not trust is refused";
    EXPECT_EQ(untrusted.body, "");
    // The handshake fails before any HTTP is sent, so the server never sees a request.
    EXPECT_EQ(server.count(), 0u);

    engine::HttpClientOptions trusting;
    // A self-signed certificate is its own issuer, so the same file can serve as the authority.
    // The second client then accepts the server that the first refused.
    trusting.ca_file = cert;
    HttpClient client(nullptr, trusting);
    HttpResponse trusted = post_and_wait(client, server.url(true), {{"komut", "vericekme"}});
    EXPECT_TRUE(trusted.ok) << trusted.error;
    EXPECT_EQ(trusted.body, "secure;");
}
