#include "server/store/database_lock.h"

#include "server/store/sqlite_file_check.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace server {
namespace {

[[noreturn]] void refuse(const std::string& path, const std::string& why) {
    throw std::runtime_error("cannot open database " + path + ": " + why);
}

// The pid the holder wrote, or "unknown" if it has not written it yet.
std::string holder_pid(int fd) {
    char text[32] = {};
    const ssize_t n = pread(fd, text, sizeof text - 1, 0);
    const std::string pid = n > 0 ? std::string(text, static_cast<std::size_t>(n)) : "";
    return pid.empty() || pid.find_first_not_of("0123456789\n") != std::string::npos
               ? std::string("unknown")
               : pid.substr(0, pid.find('\n'));
}

} // namespace

std::string DatabaseLock::lock_path(const std::string& database_path) {
    return database_path + ".lock";
}

DatabaseLock::DatabaseLock(const std::string& database_path) {
    check_database_folder(database_path);
    const std::string path = lock_path(database_path);
    fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        refuse(database_path, "cannot open lock file " + path + " (" + std::strerror(errno) + ")");
    }
    if (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        const std::string pid = error == EWOULDBLOCK ? holder_pid(fd_) : "";
        close(fd_);
        fd_ = -1;
        if (error == EWOULDBLOCK) {
            refuse(database_path, "in use by another server process (pid " + pid + ", lock file " +
                                      path + "); one process per database file");
        }
        refuse(database_path, "cannot lock " + path + " (" + std::strerror(error) + ")");
    }
    const std::string pid = std::to_string(getpid()) + "\n";
    if (ftruncate(fd_, 0) != 0 || pwrite(fd_, pid.data(), pid.size(), 0) < 0) {
        const int error = errno;
        close(fd_);
        fd_ = -1;
        refuse(database_path, "cannot write lock file " + path + " (" + std::strerror(error) + ")");
    }
}

DatabaseLock::~DatabaseLock() {
    if (fd_ >= 0) {
        close(fd_); // releases the lock; the file stays, empty of meaning until the next start
    }
}

} // namespace server
