// Permission checks by access(2), which answers for the real user the game runs as.
#include "engine/store/settings_file_check.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace engine {

namespace {

[[noreturn]] void refuse(const std::filesystem::path& file, const std::string& why) {
    throw std::runtime_error("cannot open settings file " + file.string() + ": " + why);
}

void check_folder(const std::filesystem::path& file) {
    std::filesystem::path folder = file.parent_path();
    if (folder.empty())
        folder = ".";
    std::error_code ec;
    const auto status = std::filesystem::status(folder, ec);
    if (!std::filesystem::exists(status))
        refuse(file, "the folder " + folder.string() + " does not exist");
    if (!std::filesystem::is_directory(status))
        refuse(file, folder.string() + " is not a folder");
    // SQLite makes its journal files beside the database, so the folder must take new files.
    if (access(folder.c_str(), W_OK | X_OK) != 0)
        refuse(file, "the folder " + folder.string() + " cannot be written (" +
                         std::strerror(errno) + ")");
}

void check_file(const std::filesystem::path& file, const std::filesystem::path& one) {
    if (access(one.c_str(), F_OK) != 0)
        return; // made when needed, in a folder that takes new files
    if (access(one.c_str(), R_OK | W_OK) != 0)
        refuse(file, (one == file ? std::string("the file") : one.string()) + " is read-only (" +
                         std::strerror(errno) + ")");
}

} // namespace

void check_settings_file_writable(const std::filesystem::path& file) {
    check_folder(file);
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        std::filesystem::path one = file;
        one += suffix;
        check_file(file, one);
    }
}

} // namespace engine
