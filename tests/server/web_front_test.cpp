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
    // The second command sends an empty isim. The status is deliberately left out of the checks:
    // what counts is that the header is present on both replies, since without it a page could not
    // read even an error.
    for (const char* body : {"komut=vericekme", "komut=verisor&isim="}) {
        auto res = http.Post("/gamedata/veri.php", body, "application/x-www-form-urlencoded");
        ASSERT_TRUE(res) << body;
        EXPECT_EQ(res->get_header_value("Access-Control-Allow-Origin"), "https://play.example.test")
            << body;
    }
}

} // namespace
