// Path normalising and joining, and project-relative paths ("Assets/...") and file URLs.
#pragma once

#include <string>
#include <vector>

namespace TarkelVoxel {

class PathUtil {
public:
    static std::string GetFullPath(const std::string& path);
    // Backslashes to slashes, then each pair of slashes to one, in one pass.
    static std::string FixPath(const std::string& _path);
    static std::string CombinePaths(const std::vector<std::string>& paths);
    // The absolute URI of a path; throws for a relative path, which is no URI.
    static std::string GetURL(const std::string& path);
    static std::string GetURL(const std::vector<std::string>& paths);
    static std::string GetReletivePath(const std::string& path);
    static std::string GetReletiveParentPath(const std::string& path);
    static std::string GetParentPath(const std::string& path);
    static std::string GetParentPath(const std::vector<std::string>& paths);
    // The application's data folder: the game's assets folder.
    static std::string DataPath();
};

} // namespace TarkelVoxel
