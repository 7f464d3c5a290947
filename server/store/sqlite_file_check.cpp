// Checks on a database file's folder and journals, done by the user the server runs as.

#include "server/store/sqlite_file_check.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace server {
namespace {

[[noreturn]] void refuse(const std::string& path, const std::string& why) {
    throw std::runtime_error("cannot open database " + path + ": " + why);
}

std::string reason(int error) {
    return std::strerror(error);
}

void check_folder(const std::string& path) {
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    std::error_code ec;
    const auto status = std::filesystem::status(folder, ec);
    if (!std::filesystem::exists(status)) {
        refuse(path, "folder " + folder.string() + " does not exist");
    }
    if (!std::filesystem::is_directory(status)) {
        refuse(path, folder.string() + " is not a folder");
    }
    // The journal files are made beside the database, so the folder must take new files.
    if (access(folder.c_str(), W_OK | X_OK) != 0) {
        refuse(path,
               "cannot create files in folder " + folder.string() + " (" + reason(errno) + ")");
    }
}

void check_file(const std::string& path, const std::string& file) {
    if (access(file.c_str(), F_OK) != 0) {
        return; // made when needed, in a folder that takes new files
    }
    if (access(file.c_str(), R_OK | W_OK) != 0) {
        refuse(path, (file == path ? std::string("the file") : file) + " is read-only (" +
                         reason(errno) + ")");
    }
}

} // namespace

void check_database_folder(const std::string& path) {
    check_folder(path);
}

void check_database_file(const std::string& path) {
    check_folder(path);
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        check_file(path, path + suffix);
    }
}

} // namespace server
