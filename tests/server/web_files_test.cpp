// Delivering the browser game's files: the copy Accept-Encoding allows, the caching each kind of
// name gets, 304 on a matching ETag, HEAD, and files sent from one shared copy or from disk, never
// read whole per request.
#include "server/http/web_files.h"

#include <gtest/gtest.h>

#include <boost/beast/http/field.hpp>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
namespace http = boost::beast::http;

namespace {

TEST(PreferredEncoding, TakesBrotliThenGzipAsTheRequestAllows) {
    struct Case {
        const char* accept;
        bool br, gzip;
        const char* want;
    } cases[] = {
        {"gzip, deflate, br", true, true, "br"},
        {"gzip, deflate, br", false, true, "gzip"},
        {"gzip, deflate, br", false, false, ""},
        {"gzip", true, true, "gzip"},
        {"br;q=0, gzip;q=0.5", true, true, "gzip"},
        {"BR;Q=1", true, true, "br"},
        {"*", true, true, "br"},
        {"*;q=0", true, true, ""},
        {"*, br;q=0", true, true, "gzip"},
        {"identity", true, true, ""},
        {"", true, true, ""},
        {"gzip;q=nonsense", true, true, ""},
        {" br ; q=0.1 ", true, false, "br"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(server::preferred_encoding(c.accept, c.br, c.gzip), c.want) << c.accept;
}

TEST(HashedNames, AreSixteenHexDigitsBeforeTheExtension) {
    EXPECT_TRUE(server::is_hashed_name("voxelhammer.0123456789abcdef.wasm"));
    EXPECT_TRUE(server::is_hashed_name("web_page.ABCDEF0123456789.js"));
    EXPECT_FALSE(server::is_hashed_name("index.html"));
    EXPECT_FALSE(server::is_hashed_name("voxelhammer.0123456789abcde.wasm")); // 15
    EXPECT_FALSE(server::is_hashed_name("voxelhammer.0123456789abcdeg.wasm"));
    EXPECT_FALSE(server::is_hashed_name(".0123456789abcdef"));
    EXPECT_FALSE(server::is_hashed_name("0123456789abcdef"));
}

class WebFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("vh_webfiles_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                 "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_);
        write("index.html", "<p>page</p>");
        write("index.html.br", "BR-page");
        write("index.html.gz", "GZ-page");
        write("voxelhammer.0123456789abcdef.wasm", "wasm code");
        write("voxelhammer.0123456789abcdef.wasm.gz", "GZ-wasm");
    }
    void TearDown() override { fs::remove_all(root_); }
    void write(const std::string& name, const std::string& text) {
        std::ofstream(root_ / name, std::ios::binary) << text;
    }
    static server::WebRequest get(std::string_view path, std::string_view accept = "") {
        server::WebRequest r;
        r.path = path;
        r.accept_encoding = accept;
        return r;
    }
    static std::string sent(const server::WebResponse& res) {
        const auto& b = res.body();
        if (b.file) {
            std::ifstream in(b.file->path, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), {});
        }
        return b.shared ? *b.shared : std::string(b);
    }
    static std::string header(const server::WebResponse& res, http::field f) {
        return std::string(res[f]);
    }
    fs::path root_;
};

TEST_F(WebFilesTest, SendsTheBestCopyTheRequestAllowsWithItsEncodingAndVary) {
    server::WebFiles files(root_);
    struct Case {
        const char* path;
        const char* accept;
        const char* body;
        const char* encoding;
    } cases[] = {
        {"/play/", "gzip, deflate, br", "BR-page", "br"},
        {"/play/index.html", "gzip", "GZ-page", "gzip"},
        {"/play/", "", "<p>page</p>", ""},
        {"/play/voxelhammer.0123456789abcdef.wasm", "br, gzip", "GZ-wasm", "gzip"},
        {"/play/voxelhammer.0123456789abcdef.wasm", "br", "wasm code", ""},
    };
    for (const Case& c : cases) {
        server::WebResponse res = files.answer(get(c.path, c.accept));
        EXPECT_EQ(res.result_int(), 200u) << c.path << " " << c.accept;
        EXPECT_EQ(sent(res), c.body) << c.path << " " << c.accept;
        EXPECT_EQ(header(res, http::field::content_encoding), c.encoding) << c.path;
        EXPECT_EQ(header(res, http::field::vary), "Accept-Encoding") << c.path;
        EXPECT_EQ(std::string(res["X-Content-Type-Options"]), "nosniff") << c.path;
        EXPECT_EQ(res[http::field::content_length], std::to_string(std::string(c.body).size()));
    }
    // The type is the file's, whatever copy is sent.
    EXPECT_EQ(header(files.answer(get("/play/", "br")), http::field::content_type),
              "text/html; charset=utf-8");
}

TEST_F(WebFilesTest, HashedNamesAreKeptAYearAndThePageIsRevalidatedByItsETag) {
    server::WebFiles files(root_);
    server::WebResponse wasm = files.answer(get("/play/voxelhammer.0123456789abcdef.wasm"));
    EXPECT_EQ(header(wasm, http::field::cache_control), "public, max-age=31536000, immutable");
    server::WebResponse page = files.answer(get("/play/", "br"));
    EXPECT_EQ(header(page, http::field::cache_control), "no-cache");
    const std::string etag = header(page, http::field::etag);
    ASSERT_FALSE(etag.empty());
    // Each copy has its own tag: a cache must not answer a gzip request with the brotli bytes.
    EXPECT_NE(header(files.answer(get("/play/")), http::field::etag), etag);

    for (std::string tag : {etag, "W/" + etag, "\"other\", " + etag, std::string("*")}) {
        server::WebRequest again = get("/play/", "br");
        again.if_none_match = tag;
        server::WebResponse res = files.answer(again);
        EXPECT_EQ(res.result_int(), 304u) << tag;
        EXPECT_EQ(sent(res), "") << tag;
        EXPECT_EQ(header(res, http::field::etag), etag) << tag;
    }
    server::WebRequest stale = get("/play/", "br");
    stale.if_none_match = "\"other\"";
    EXPECT_EQ(files.answer(stale).result_int(), 200u);
}

TEST_F(WebFilesTest, HeadGetsTheHeadersAndLengthWithoutTheBody) {
    server::WebFiles files(root_);
    server::WebRequest head = get("/play/", "gzip");
    head.head = true;
    server::WebResponse res = files.answer(head);
    EXPECT_EQ(res.result_int(), 200u);
    EXPECT_EQ(res[http::field::content_length], "7");
    EXPECT_EQ(header(res, http::field::content_encoding), "gzip");
    EXPECT_EQ(server::ReplyBody::size(res.body()), 0u);
    server::WebRequest missing = get("/play/missing.js");
    missing.head = true;
    server::WebResponse none = files.answer(missing);
    EXPECT_EQ(none.result_int(), 404u);
    EXPECT_EQ(server::ReplyBody::size(none.body()), 0u);
}

TEST_F(WebFilesTest, FilesAreReadOnceAndSharedOrSentFromDiskWhenTooBigForTheCache) {
    write("big.data", std::string(3000, 'b'));
    write("small.txt", "small");
    // A cache of 1000 bytes holding files of 500 at most.
    server::WebFiles files(root_, 1000, 500);
    server::WebResponse a = files.answer(get("/play/small.txt"));
    server::WebResponse b = files.answer(get("/play/small.txt"));
    ASSERT_TRUE(a.body().shared);
    EXPECT_EQ(a.body().shared.get(), b.body().shared.get()); // one copy for every request
    EXPECT_EQ(files.cached_bytes(), 5u);

    server::WebResponse big = files.answer(get("/play/big.data"));
    EXPECT_FALSE(big.body().shared);
    ASSERT_TRUE(big.body().file);
    EXPECT_EQ(big.body().file->size, 3000u);
    EXPECT_EQ(sent(big), std::string(3000, 'b'));
    EXPECT_EQ(files.cached_bytes(), 5u);
}

} // namespace
