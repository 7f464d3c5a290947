#pragma once

// The built browser game's folder, served under "/play": the folder does not change while the
// server runs, so each file is looked at once (its size, its precompressed copies, its ETag) and,
// if it fits the cache, read once and then sent from that one copy to every request; a file too
// big for the cache is sent from disk a piece at a time. No request copies a whole file.
//
// Replies: the best copy the request's Accept-Encoding allows (".br", then ".gz", then the file)
// with Content-Encoding and Vary; a content-hashed name ("name.0123456789abcdef.ext") may be kept
// a year (immutable); any other file, the page among them, is revalidated each time (no-cache)
// by its ETag, with 304 for a matching If-None-Match; HEAD gets the headers alone.

#include "server/http/reply_body.h"

#include <boost/beast/http/message.hpp>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace server {

using WebResponse = boost::beast::http::response<ReplyBody>;

struct WebRequest {
    std::string_view path; // as sent, without the query
    std::string_view accept_encoding;
    std::string_view if_none_match;
    bool head = false;
    unsigned version = 11;
    bool keep_alive = true;
};

// "br" or "gzip" when the Accept-Encoding value allows it (q above 0, by name or by "*"),
// preferring br; empty for the file as it is.
std::string_view preferred_encoding(std::string_view accept_encoding, bool has_br, bool has_gzip);

// True for a name whose second-to-last dot-separated part is 16 hexadecimal digits.
bool is_hashed_name(std::string_view file_name);

class WebFiles {
public:
    static constexpr std::uint64_t kDefaultCacheBytes = 256ull << 20;
    static constexpr std::uint64_t kLargestCached = 32ull << 20;

    explicit WebFiles(std::filesystem::path root, std::uint64_t cache_bytes = kDefaultCacheBytes,
                      std::uint64_t largest_cached = kLargestCached);
    WebResponse answer(const WebRequest& request);
    // Bytes of file content held in memory (for tests and the operator).
    std::uint64_t cached_bytes() const { return cached_.load(); }

private:
    struct Copy {
        std::string path;
        std::uint64_t size = 0;
        std::string etag;
        std::mutex load;
        std::shared_ptr<const std::string> content; // once read, when it fits the cache
        bool tried = false;
    };
    struct Entry {
        std::string content_type;
        bool hashed = false;
        std::unique_ptr<Copy> plain, br, gzip;
    };
    // A copy's size and ETag, or null when it is not a regular file.
    static std::unique_ptr<Copy> look_at(const std::filesystem::path& file);
    const Entry* entry_for(const std::filesystem::path& file);
    // The copy's body: the shared content, read now if it fits and was never read, else the file.
    ReplyBody::value_type body_of(Copy& copy);

    const std::filesystem::path root_;
    const std::uint64_t cache_bytes_, largest_cached_;
    std::atomic<std::uint64_t> cached_{0};
    std::mutex entries_mutex_;
    std::map<std::string, std::unique_ptr<Entry>> entries_;
};

} // namespace server
