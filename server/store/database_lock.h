#pragma once

// One server process per SQLite file. The file's board is kept in memory between the commits
// this process makes, so a second process writing the same file would leave the first serving
// a stale board. The lock is an exclusive flock on "FILE.lock" beside the database, holding the
// owner's pid; the kernel drops it when the process ends however it ends, so a crash leaves
// nothing to clean up.

#include <string>

namespace server {

class DatabaseLock {
public:
    // Checks the file's folder (check_database_folder), then takes the lock, before anything
    // looks at the file itself. Throws
    // std::runtime_error naming the file and the pid of the process that holds it.
    explicit DatabaseLock(const std::string& database_path);
    ~DatabaseLock();
    DatabaseLock(const DatabaseLock&) = delete;
    DatabaseLock& operator=(const DatabaseLock&) = delete;

    static std::string lock_path(const std::string& database_path);

private:
    int fd_ = -1;
};

} // namespace server
