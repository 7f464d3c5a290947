// The browser game's static files: what is served, with which type, and which paths never reach
// the disk outside the folder.
#include "server/command_line.h"
#include "server/http/static_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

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
    server::StaticReply get(std::string_view path) {
        return server::serve_static(root_, server::web_mount, path);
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
        server::StaticReply r = get(c.path);
        EXPECT_EQ(r.status, 200) << c.path;
        EXPECT_EQ(r.body, c.body) << c.path;
        EXPECT_EQ(r.content_type, c.type) << c.path;
    }
}

TEST_F(StaticFilesTest, TheBareMountRedirectsSoRelativeNamesResolve) {
    server::StaticReply r = get("/play");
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
        server::StaticReply r = get(path);
        EXPECT_EQ(r.status, 404) << path;
        EXPECT_EQ(r.body, "not found") << path;
    }
    EXPECT_EQ(get(std::string("/play/index.html\0x", 19)).status, 404);
}

TEST_F(StaticFilesTest, AMissingFolderServesNothing) {
    EXPECT_EQ(server::serve_static(base_ / "none", server::web_mount, "/play/").status, 404);
}

TEST_F(StaticFilesTest, TheWebOptionsAreRead) {
    using Args = std::vector<std::string_view>;
    const std::string root = root_.string(), file = (root_ / "index.html").string();
    EXPECT_EQ(server::parse_command_line(Args{"--web", root}).options.web_dir, root);
    EXPECT_TRUE(server::parse_command_line(Args{}).options.web_dir.empty());
    EXPECT_THROW(server::parse_command_line(Args{"--web", file}), std::invalid_argument);
    EXPECT_THROW(server::parse_command_line(Args{"--web", root + "/none"}), std::invalid_argument);
    EXPECT_THROW(server::parse_command_line(Args{"--web"}), std::invalid_argument);
    EXPECT_EQ(
        server::parse_command_line(Args{"--cors-origin", "https://a.test"}).options.cors_origin,
        "https://a.test");
}

TEST(ContentType, UnknownExtensionsAreOctetStreams) {
    EXPECT_EQ(server::content_type_for("a.exe"), "application/octet-stream");
    EXPECT_EQ(server::content_type_for("noext"), "application/octet-stream");
    EXPECT_EQ(server::content_type_for("a.png"), "image/png");
}

} // namespace
