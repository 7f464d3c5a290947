#pragma once

// The built browser game, served as static files under one path prefix ("/play"): the request's
// path is checked before the disk is touched, so no request reaches a file outside the folder.

#include <filesystem>
#include <string>
#include <string_view>

namespace server {

struct StaticReply {
    int status = 404;
    std::string content_type = "text/plain; charset=utf-8";
    std::string body;
    std::string location; // where a 301 sends the client
};

inline constexpr std::string_view web_mount = "/play";

// The reply to a GET of `path` (already percent-decoded, without the query) under `mount`, from
// the files in `root`. "/play" redirects to "/play/", which is index.html. A path with an empty,
// "." or ".." segment, a segment starting with a dot, a backslash or a NUL, or a file that is not
// a regular file inside `root` (symbolic links are followed and must stay inside) is a 404.
StaticReply serve_static(const std::filesystem::path& root, std::string_view mount,
                         std::string_view path);

// The Content-Type of a file by its extension; application/octet-stream when unknown.
std::string content_type_for(const std::filesystem::path& file);

} // namespace server
