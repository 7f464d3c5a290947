// The score server's browser side over HTTP: the game's files at /play with --web, and the CORS
// header a page of another origin needs with --cors-origin.
#include "server_fixture.h"

#include <fstream>

namespace {

using server_test::ServerTest;

class WebFront : public ServerTest {
protected:
    void SetUp() override {} // each test starts the server it needs
    std::string web_dir() {
        std::filesystem::path web = dir().path() / "web";
        std::filesystem::create_directories(web);
        std::ofstream(web / "index.html") << "<p>game</p>";
        // The length is given because the text starts with a NUL byte; built from the bare
        // literal, the string would be empty.
        std::ofstream(web / "voxelhammer.wasm", std::ios::binary) << std::string("\0asm", 4);
        // Lies beside the web folder and not in it, so that /play/../secret.txt would reach a real
        // file if the path were followed.
        std::ofstream(dir().path() / "secret.txt") << "secret";
        return web.string();
    }
};

TEST_F(WebFront, ServesTheGameAtPlay) {
    server::Options o = options();
    // web_dir() creates the folder and its files, so it has to run before the server starts with
    // this option.
    o.web_dir = web_dir();
    start(o);
    httplib::Client http("127.0.0.1", server().port());
    auto page = http.Get("/play/");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(page->body, "<p>game</p>");
    EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
    auto wasm = http.Get("/play/voxelhammer.wasm");
    ASSERT_TRUE(wasm);
    EXPECT_EQ(wasm->get_header_value("Content-Type"), "application/wasm");
    auto bare = http.Get("/play");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->status, 301);
    EXPECT_EQ(bare->get_header_value("Location"), "/play/");
    // %2e%2e is ".." in percent-encoded form, so the refusal must hold for the decoded path too.
    // The last path is an ordinary missing file, and it gets the same status as the two that try
    // to leave the folder.
    for (const char* path : {"/play/../secret.txt", "/play/%2e%2e/secret.txt", "/play/missing"}) {
        auto res = http.Get(path);
        ASSERT_TRUE(res) << path;
        EXPECT_EQ(res->status, 404) << path;
        EXPECT_EQ(res->body.find("secret"), std::string::npos) << path;
    }
    // The commands and the board page are where they were.
    EXPECT_EQ(client().check("Ali").body, "kayityok;");
    EXPECT_EQ(client().get("/").status, 200);
}

TEST_F(WebFront, RepliesCarryTheCachingAndEncodingHeadersAndAnswerRevalidationAndHead) {
    server::Options o = options();
    o.web_dir = web_dir();
    std::ofstream(std::filesystem::path(o.web_dir) / "index.html.br") << "BR";
    std::ofstream(std::filesystem::path(o.web_dir) / "app.0123456789abcdef.js") << "js";
    start(o);
    httplib::Client http("127.0.0.1", server().port());
    http.set_decompress(false); // the bytes as sent
    auto page = http.Get("/play/", {{"Accept-Encoding", "br"}});
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(page->body, "BR");
    EXPECT_EQ(page->get_header_value("Content-Encoding"), "br");
    EXPECT_EQ(page->get_header_value("Vary"), "Accept-Encoding");
    EXPECT_EQ(page->get_header_value("Cache-Control"), "no-cache");
    EXPECT_EQ(page->get_header_value("X-Content-Type-Options"), "nosniff");
    const std::string etag = page->get_header_value("ETag");
    ASSERT_FALSE(etag.empty());

    auto again = http.Get("/play/", {{"Accept-Encoding", "br"}, {"If-None-Match", etag}});
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 304);
    EXPECT_TRUE(again->body.empty());

    auto hashed = http.Get("/play/app.0123456789abcdef.js");
    ASSERT_TRUE(hashed);
    EXPECT_EQ(hashed->body, "js");
    EXPECT_EQ(hashed->get_header_value("Cache-Control"), "public, max-age=31536000, immutable");

    auto head = http.Head("/play/");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    EXPECT_EQ(head->get_header_value("Content-Length"), "11"); // "<p>game</p>"
    EXPECT_TRUE(head->body.empty());
    // The connection is still in step after the HEAD: the next reply is whole.
    auto after = http.Get("/play/");
    ASSERT_TRUE(after);
    EXPECT_EQ(after->body, "<p>game</p>");

    auto post = http.Post("/play/", "x", "text/plain");
    ASSERT_TRUE(post);
    EXPECT_EQ(post->status, 405);
    EXPECT_EQ(post->get_header_value("Allow"), "GET, HEAD");
}

TEST_F(WebFront, WithoutTheOptionNothingIsServedAtPlayAndNoOriginIsAllowed) {
    start(options());
    EXPECT_EQ(client().get("/play/").status, 404);
    httplib::Client http("127.0.0.1", server().port());
    auto res =
        http.Post("/gamedata/veri.php", "komut=vericekme", "application/x-www-form-urlencoded");
    ASSERT_TRUE(res);
    // Without this header a browser does not let a page of another origin read the reply.
    EXPECT_FALSE(res->has_header("Access-Control-Allow-Origin"));
}

TEST_F(WebFront, CommandRepliesAllowTheConfiguredOrigin) {
    server::Options o = options();
    o.cors_origin = "https://play.example.test";
    start(o);
    httplib::Client http("127.0.0.1", server().port());
    // The second board request is answered from the I/O thread's copy of the reply.
    for (const char* body : {"komut=vericekme", "komut=vericekme", "komut=verisor&isim="}) {
        auto res = http.Post("/gamedata/veri.php", body, "application/x-www-form-urlencoded");
        ASSERT_TRUE(res) << body;
        EXPECT_EQ(res->get_header_value("Access-Control-Allow-Origin"), "https://play.example.test")
            << body;
    }
}

} // namespace
