// Web files from a read-once cache or from disk in pieces; see web_files.h.
#include "server/http/web_files.h"

#include "server/http/static_files.h"

#include <boost/beast/http/field.hpp>
#include <boost/beast/http/status.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace server {

namespace http = boost::beast::http;

namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
        s.remove_suffix(1);
    }
    return s;
}

bool same_token(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The q-value of one Accept-Encoding element ("gzip;q=0.5"): 1 without one, 0 when unreadable.
double quality(std::string_view params) {
    while (!params.empty()) {
        const size_t semi = params.find(';');
        std::string_view p = trim(params.substr(0, semi));
        params = semi == std::string_view::npos ? std::string_view{} : params.substr(semi + 1);
        if (p.size() >= 2 && (p[0] == 'q' || p[0] == 'Q') && p[1] == '=') {
            try {
                return std::stod(std::string(p.substr(2)));
            } catch (const std::exception&) {
                return 0.0;
            }
        }
    }
    return 1.0;
}

// The q-value Accept-Encoding gives a coding: its own element's, else "*"'s, else 0.
double coding_quality(std::string_view accept, std::string_view coding) {
    double star = 0.0, own = -1.0;
    while (!accept.empty()) {
        const size_t comma = accept.find(',');
        std::string_view element = accept.substr(0, comma);
        accept = comma == std::string_view::npos ? std::string_view{} : accept.substr(comma + 1);
        const size_t semi = element.find(';');
        const std::string_view name = trim(element.substr(0, semi));
        const std::string_view params =
            semi == std::string_view::npos ? std::string_view{} : element.substr(semi + 1);
        if (same_token(name, coding)) {
            own = quality(params);
        } else if (name == "*") {
            star = quality(params);
        }
    }
    return own >= 0.0 ? own : star;
}

} // namespace

std::unique_ptr<WebFiles::Copy> WebFiles::look_at(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        return nullptr;
    }
    auto copy = std::make_unique<WebFiles::Copy>();
    copy->path = file.string();
    copy->size = std::filesystem::file_size(file, ec);
    const auto written = std::filesystem::last_write_time(file, ec);
    const auto stamp = written.time_since_epoch().count();
    char tag[64];
    std::snprintf(tag, sizeof tag, "\"%llx-%llx\"", static_cast<unsigned long long>(copy->size),
                  static_cast<unsigned long long>(stamp));
    copy->etag = tag;
    return copy;
}

namespace {

// Whether If-None-Match names this ETag (or is "*"); weak tags compare by their opaque part.
bool matches(std::string_view if_none_match, std::string_view etag) {
    while (!if_none_match.empty()) {
        const size_t comma = if_none_match.find(',');
        std::string_view tag = trim(if_none_match.substr(0, comma));
        if_none_match =
            comma == std::string_view::npos ? std::string_view{} : if_none_match.substr(comma + 1);
        if (tag.starts_with("W/")) {
            tag.remove_prefix(2);
        }
        if (tag == "*" || tag == etag) {
            return true;
        }
    }
    return false;
}

WebResponse plain_reply(unsigned status, std::string body, const WebRequest& request) {
    WebResponse res{static_cast<http::status>(status), request.version};
    res.set(http::field::content_type, "text/plain; charset=utf-8");
    res.set("X-Content-Type-Options", "nosniff");
    res.keep_alive(request.keep_alive);
    res.body() = std::move(body);
    res.prepare_payload();
    if (request.head) {
        res.body().clear(); // the length of what a GET would get stays
    }
    return res;
}

} // namespace

std::string_view preferred_encoding(std::string_view accept_encoding, bool has_br, bool has_gzip) {
    if (has_br && coding_quality(accept_encoding, "br") > 0.0) {
        return "br";
    }
    if (has_gzip && coding_quality(accept_encoding, "gzip") > 0.0) {
        return "gzip";
    }
    return {};
}

bool is_hashed_name(std::string_view name) {
    const size_t last = name.rfind('.');
    if (last == std::string_view::npos || last == 0) {
        return false;
    }
    const size_t before = name.rfind('.', last - 1);
    if (before == std::string_view::npos) {
        return false;
    }
    const std::string_view hash = name.substr(before + 1, last - before - 1);
    return hash.size() == 16 && std::all_of(hash.begin(), hash.end(), [](char c) {
               return std::isxdigit(static_cast<unsigned char>(c)) != 0;
           });
}

WebFiles::WebFiles(std::filesystem::path root, std::uint64_t cache_bytes,
                   std::uint64_t largest_cached)
    : root_(std::move(root)), cache_bytes_(cache_bytes), largest_cached_(largest_cached) {}

const WebFiles::Entry* WebFiles::entry_for(const std::filesystem::path& file) {
    const std::string key = file.string();
    std::lock_guard lock(entries_mutex_);
    auto it = entries_.find(key);
    if (it != entries_.end()) {
        return it->second.get();
    }
    auto entry = std::make_unique<Entry>();
    entry->content_type = content_type_for(file);
    entry->hashed = is_hashed_name(file.filename().string());
    entry->plain = look_at(file);
    if (!entry->plain) {
        return nullptr; // gone since the path was checked
    }
    entry->br = look_at(key + ".br");
    entry->gzip = look_at(key + ".gz");
    return entries_.emplace(key, std::move(entry)).first->second.get();
}

ReplyBody::value_type WebFiles::body_of(Copy& copy) {
    ReplyBody::value_type body;
    {
        std::lock_guard lock(copy.load); // a first read happens once, the others wait for it
        if (!copy.tried) {
            copy.tried = true;
            std::uint64_t held = cached_.load();
            if (copy.size <= largest_cached_ && held + copy.size <= cache_bytes_) {
                std::ifstream in(copy.path, std::ios::binary);
                std::string content(copy.size, '\0');
                if (in.read(content.data(), std::streamsize(content.size())) &&
                    in.gcount() == std::streamsize(content.size())) {
                    copy.content = std::make_shared<const std::string>(std::move(content));
                    cached_ += copy.size;
                }
            }
        }
        body.shared = copy.content;
    }
    if (!body.shared) {
        body.file = std::make_shared<const FileSource>(FileSource{copy.path, copy.size});
    }
    return body;
}

WebResponse WebFiles::answer(const WebRequest& request) {
    const StaticTarget target = resolve_static(root_, web_mount, request.path);
    if (target.status == 301) {
        WebResponse res = plain_reply(301, "moved to " + target.location, request);
        res.set(http::field::location, target.location);
        return res;
    }
    const Entry* entry = target.status == 200 ? entry_for(target.file) : nullptr;
    if (entry == nullptr) {
        return plain_reply(404, "not found", request);
    }
    const std::string_view coding =
        preferred_encoding(request.accept_encoding, entry->br != nullptr, entry->gzip != nullptr);
    Copy& copy = coding == "br" ? *entry->br : coding == "gzip" ? *entry->gzip : *entry->plain;
    const bool fresh = matches(request.if_none_match, copy.etag);
    WebResponse res{fresh ? http::status::not_modified : http::status::ok, request.version};
    res.keep_alive(request.keep_alive);
    res.set(http::field::content_type, entry->content_type);
    res.set("X-Content-Type-Options", "nosniff");
    res.set(http::field::etag, copy.etag);
    res.set(http::field::vary, "Accept-Encoding");
    res.set(http::field::cache_control,
            entry->hashed ? "public, max-age=31536000, immutable" : "no-cache");
    if (!coding.empty()) {
        res.set(http::field::content_encoding, coding);
    }
    if (fresh) {
        return res; // 304: no body, no length
    }
    res.content_length(copy.size);
    if (!request.head) {
        res.body() = body_of(copy);
    }
    return res;
}

} // namespace server
