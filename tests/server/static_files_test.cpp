// The browser game's static files: what is served, with which type, and which paths never reach
// the disk outside the folder.
#include "server/command_line.h"
#include "server/http/static_files.h"
#include "server/http/web_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

// What a reply's body sends: the text, the shared copy, or the file on disk.
std::string sent(const server::WebResponse& res) {
    const server::ReplyBody::value_type& b = res.body();
    if (b.file) {
        std::ifstream in(b.file->path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {}).substr(0, b.file->size);
    }
    return b.shared ? *b.shared : std::string(b);
}

struct Reply {
    int status;
    std::string body, content_type, location;
};

Reply reply_of(const server::WebResponse& res) {
    return {int(res.result_int()), sent(res), std::string(res[boost::beast::http::field::content_type]),
            std::string(res[boost::beast::http::field::location])};
}

class StaticFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        base_ = fs::temp_directory_path() /
                ("vh_static_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                 "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(base_);
        root_ = base_ / "web";
        fs::create_directories(root_ / "sub");
        write(root_ / "index.html", "<p>page</p>");
        write(root_ / "voxelhammer.js", "js");
        write(root_ / "voxelhammer.wasm", "wasm");
        write(root_ / "voxelhammer.data", "data");
        write(root_ / "sub" / "a.txt", "a");
        write(root_ / ".hidden", "secret");
        write(base_ / "outside.txt", "outside");
    }
    void TearDown() override { fs::remove_all(base_); }
    static void write(const fs::path& p, const std::string& text) {
        std::ofstream(p, std::ios::binary) << text;
    }
    Reply get(std::string_view path) {
        server::WebRequest r;
        r.path = path;
        return reply_of(server::WebFiles(root_).answer(r));
    }
    fs::path base_, root_;
};

TEST_F(StaticFilesTest, ServesFilesWithTheirTypes) {
    struct Case {
        const char* path;
        const char* body;
        const char* type;
    } cases[] = {
        {"/play/", "<p>page</p>", "text/html; charset=utf-8"},
        {"/play/index.html", "<p>page</p>", "text/html; charset=utf-8"},
        {"/play/voxelhammer.js", "js", "text/javascript; charset=utf-8"},
        {"/play/voxelhammer.wasm", "wasm", "application/wasm"},
        {"/play/voxelhammer.data", "data", "application/octet-stream"},
        {"/play/sub/a.txt", "a", "text/plain; charset=utf-8"},
    };
    for (const Case& c : cases) {
        Reply r = get(c.path);
        EXPECT_EQ(r.status, 200) << c.path;
        EXPECT_EQ(r.body, c.body) << c.path;
        EXPECT_EQ(r.content_type, c.type) << c.path;
    }
}

TEST_F(StaticFilesTest, TheBareMountRedirectsSoRelativeNamesResolve) {
    Reply r = get("/play");
    EXPECT_EQ(r.status, 301);
    EXPECT_EQ(r.location, "/play/");
}

TEST_F(StaticFilesTest, PathsThatCouldLeaveTheFolderOrAreNotFilesAreNotFound) {
    fs::create_symlink(base_ / "outside.txt", root_ / "link.txt");
    fs::create_directory_symlink(base_, root_ / "up");
    for (const char* path :
         {"/play/../outside.txt", "/play/sub/../../outside.txt", "/play/./index.html",
          "/play//index.html", "/play/sub/", "/play/sub", "/play/.hidden", "/play/..",
          "/play/sub\\..\\index.html", "/play/link.txt", "/play/up/outside.txt", "/play/missing.js",
          "/playground", "/other/index.html", "/play/index.html/"}) {
        Reply r = get(path);
        EXPECT_EQ(r.status, 404) << path;
        EXPECT_EQ(r.body, "not found") << path;
    }
    EXPECT_EQ(get(std::string("/play/index.html\0x", 19)).status, 404);
}

TEST_F(StaticFilesTest, AMissingFolderServesNothing) {
    server::WebRequest r;
    r.path = "/play/";
    EXPECT_EQ(server::WebFiles(base_ / "none").answer(r).result_int(), 404u);
    EXPECT_EQ(server::resolve_static(base_ / "none", server::web_mount, "/play/").status, 404);
}

TEST_F(StaticFilesTest, TheWebOptionsAreRead) {
    using Args = std::vector<std::string_view>;
    // The arguments are string views, so the strings behind them are kept in named variables that
    // outlive the calls.
    const std::string root = root_.string(), file = (root_ / "index.html").string();
    EXPECT_EQ(server::parse_command_line(Args{"--web", root}).options.web_dir, root);
    EXPECT_TRUE(server::parse_command_line(Args{}).options.web_dir.empty());
    // The folder is checked while the options are parsed: a regular file, a path that does not
    // exist and an option without a value are all refused before any server is made.
    EXPECT_THROW(server::parse_command_line(Args{"--web", file}), std::invalid_argument);
    EXPECT_THROW(server::parse_command_line(Args{"--web", root + "/none"}), std::invalid_argument);
    EXPECT_THROW(server::parse_command_line(Args{"--web"}), std::invalid_argument);
    EXPECT_EQ(
        server::parse_command_line(Args{"--cors-origin", "https://a.test"}).options.cors_origin,
        "https://a.test");
}

// The type comes from the name alone; no such files exist here.
TEST(ContentType, UnknownExtensionsAreOctetStreams) {
    EXPECT_EQ(server::content_type_for("a.exe"), "application/octet-stream");
    EXPECT_EQ(server::content_type_for("noext"), "application/octet-stream");
    EXPECT_EQ(server::content_type_for("a.png"), "image/png");
}

} // namespace
