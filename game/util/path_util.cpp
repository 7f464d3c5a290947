// Path and URL helpers on std::filesystem, with the separators the game writes.
#include "game/util/path_util.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "engine/runtime/engine.h"

namespace TarkelVoxel {

namespace {

std::string replace_all(std::string s, const std::string& from, const std::string& to) {
    std::string out;
    size_t i = 0;
    while (true) {
        size_t at = s.find(from, i);
        if (at == std::string::npos) {
            out.append(s, i, std::string::npos);
            return out;
        }
        out.append(s, i, at - i);
        out += to;
        i = at + from.size();
    }
}

bool is_rooted(const std::string& p) {
    return !p.empty() && (p[0] == '/' || p[0] == '\\');
}

bool has_scheme(const std::string& p) {
    size_t colon = p.find("://");
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(p[0])))
        return false;
    for (size_t i = 1; i < colon; ++i) {
        char c = p[i];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return true;
}

std::string percent_encode_path(const std::string& p) {
    std::string out;
    for (unsigned char c : p) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            out += char(c);
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

std::string directory_of(const std::string& path) {
    return std::filesystem::path(path).parent_path().string();
}

} // namespace

std::string PathUtil::GetFullPath(const std::string& path) {
    if (path.empty())
        throw std::invalid_argument("GetFullPath: empty path");
    return std::filesystem::absolute(path).lexically_normal().string();
}

std::string PathUtil::FixPath(const std::string& _path) {
    return replace_all(replace_all(_path, "\\", "/"), "//", "/");
}

std::string PathUtil::CombinePaths(const std::vector<std::string>& paths) {
    std::string joined;
    for (const std::string& p : paths) {
        if (is_rooted(p) || joined.empty())
            joined = p;
        else if (!p.empty())
            joined += (joined.back() == '/' || joined.back() == '\\' ? "" : "/") + p;
    }
    return FixPath(joined);
}

std::string PathUtil::GetURL(const std::string& path) {
    if (has_scheme(path))
        return path;
    if (!is_rooted(path))
        throw std::invalid_argument("GetURL: \"" + path + "\" is not a valid URI");
    return "file://" + percent_encode_path(GetFullPath(path));
}

std::string PathUtil::GetURL(const std::vector<std::string>& paths) {
    return GetURL(CombinePaths(paths));
}

std::string PathUtil::DataPath() {
    return engine::default_assets_dir().string();
}

std::string PathUtil::GetReletivePath(const std::string& path) {
    std::string data = FixPath(DataPath());
    std::string fixed = FixPath(path);
    return data.empty() ? fixed : replace_all(fixed, data, "Assets");
}

std::string PathUtil::GetReletiveParentPath(const std::string& path) {
    return GetReletivePath(directory_of(path));
}

std::string PathUtil::GetParentPath(const std::string& path) {
    return GetFullPath(GetReletiveParentPath(path));
}

std::string PathUtil::GetParentPath(const std::vector<std::string>& paths) {
    return GetParentPath(CombinePaths(paths));
}

} // namespace TarkelVoxel
