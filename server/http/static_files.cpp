// Static files for the browser game: the path checks.
#include "server/http/static_files.h"

#include <map>
#include <vector>

namespace server {

namespace {

// The path's segments below the mount, or false when one of them is not a plain name.
bool safe_segments(std::string_view rest, std::vector<std::string>& out) {
    size_t start = 0;
    while (start <= rest.size()) {
        size_t end = rest.find('/', start);
        if (end == std::string_view::npos)
            end = rest.size();
        std::string_view seg = rest.substr(start, end - start);
        if (seg.empty() || seg.front() == '.' || seg.find('\\') != std::string_view::npos ||
            seg.find('\0') != std::string_view::npos)
            return false;
        out.emplace_back(seg);
        start = end + 1;
    }
    return true;
}

bool inside(const std::filesystem::path& file, const std::filesystem::path& root) {
    auto f = file.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++f)
        if (f == file.end() || *f != *r)
            return false;
    return true;
}

} // namespace

std::string content_type_for(const std::filesystem::path& file) {
    static const std::map<std::string, std::string> types = {
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".wasm", "application/wasm"},
        {".data", "application/octet-stream"},
        {".css", "text/css; charset=utf-8"},
        {".json", "application/json"},
        {".png", "image/png"},
        {".webmanifest", "application/manifest+json"},
        {".txt", "text/plain; charset=utf-8"},
    };
    auto it = types.find(file.extension().string());
    return it != types.end() ? it->second : "application/octet-stream";
}

StaticTarget resolve_static(const std::filesystem::path& root, std::string_view mount,
                            std::string_view path) {
    if (path == mount) {
        StaticTarget r;
        r.status = 301;
        r.location = std::string(mount) + "/";
        return r;
    }
    if (!path.starts_with(mount) || path.substr(mount.size(), 1) != "/")
        return {};
    std::string_view rest = path.substr(mount.size() + 1);
    std::vector<std::string> segments;
    if (rest.empty())
        segments.push_back("index.html");
    else if (!safe_segments(rest, segments))
        return {};

    std::error_code ec;
    const std::filesystem::path base = std::filesystem::canonical(root, ec);
    if (ec)
        return {};
    std::filesystem::path file = base;
    for (const std::string& s : segments)
        file /= s;
    file = std::filesystem::canonical(file, ec); // follows links: they must stay inside too
    if (ec || !inside(file, base) || !std::filesystem::is_regular_file(file, ec))
        return {};
    return StaticTarget{200, file, {}};
}

} // namespace server
