#pragma once

// The built browser game's files under one path prefix ("/play"): the request's path is checked
// before the disk is touched, so no request reaches a file outside the folder. web_files.h
// serves them.

#include <filesystem>
#include <string>
#include <string_view>

namespace server {

// Where a request path leads: 200 with the file, 301 with where to go, or 404.
struct StaticTarget {
    int status = 404;
    std::filesystem::path file; // canonical, inside the folder
    std::string location;       // where a 301 sends the client
};

inline constexpr std::string_view web_mount = "/play";

// The file a GET of `path` (without the query) under `mount` asks for among the files in
// `root`. "/play" redirects to "/play/", which is index.html. A path with an empty, "." or ".."
// segment, a segment starting with a dot, a backslash or a NUL, or a file that is not a regular
// file inside `root` (symbolic links are followed and must stay inside) is a 404. The disk is
// looked at only for a path that passed these checks.
StaticTarget resolve_static(const std::filesystem::path& root, std::string_view mount,
                            std::string_view path);

// The Content-Type of a file by its extension; application/octet-stream when unknown.
std::string content_type_for(const std::filesystem::path& file);

} // namespace server
