// The writer's VFS: SQLite's default one, with the log's commit syncs handed to LogSync.

#include "server/store/log_sync.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace server {
namespace {

// Our header, then the default VFS's own file object.
struct File {
    sqlite3_file base;
    LogSync* owner;
    bool log;
    bool synced_once;
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};
static_assert(sizeof(File) % 8 == 0, "the default VFS's file object follows, aligned");

File* file_of(sqlite3_file* f) {
    return reinterpret_cast<File*>(f);
}

sqlite3_file* real(sqlite3_file* f) {
    return file_of(f)->real();
}

LogSync* owner_of(sqlite3_vfs* vfs) {
    return static_cast<LogSync*>(vfs->pAppData);
}

int sync_file(sqlite3_file* f, int flags) {
    File* file = file_of(f);
    if (file->log && file->synced_once && file->owner->deferring()) {
        file->owner->note();
        return SQLITE_OK;
    }
    const int rc = real(f)->pMethods->xSync(real(f), flags);
    if (rc == SQLITE_OK) {
        file->synced_once = true;
    }
    return rc;
}

// The rest of a file's methods pass straight through.
int close_file(sqlite3_file* f) {
    return real(f)->pMethods->xClose(real(f));
}
int read_file(sqlite3_file* f, void* data, int amount, sqlite3_int64 offset) {
    return real(f)->pMethods->xRead(real(f), data, amount, offset);
}
int write_file(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
    return real(f)->pMethods->xWrite(real(f), data, amount, offset);
}
int truncate_file(sqlite3_file* f, sqlite3_int64 size) {
    return real(f)->pMethods->xTruncate(real(f), size);
}
int file_size(sqlite3_file* f, sqlite3_int64* size) {
    return real(f)->pMethods->xFileSize(real(f), size);
}
int lock_file(sqlite3_file* f, int level) {
    return real(f)->pMethods->xLock(real(f), level);
}
int unlock_file(sqlite3_file* f, int level) {
    return real(f)->pMethods->xUnlock(real(f), level);
}
int check_reserved(sqlite3_file* f, int* out) {
    return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
int file_control(sqlite3_file* f, int op, void* arg) {
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int sector_size(sqlite3_file* f) {
    return real(f)->pMethods->xSectorSize(real(f));
}
int device_characteristics(sqlite3_file* f) {
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
}
int shm_map(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    return real(f)->pMethods->xShmMap(real(f), region, size, extend, out);
}
int shm_lock(sqlite3_file* f, int offset, int n, int flags) {
    return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void shm_barrier(sqlite3_file* f) {
    real(f)->pMethods->xShmBarrier(real(f));
}
int shm_unmap(sqlite3_file* f, int delete_flag) {
    return real(f)->pMethods->xShmUnmap(real(f), delete_flag);
}
int fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
    return real(f)->pMethods->xFetch(real(f), offset, amount, out);
}
int unfetch(sqlite3_file* f, sqlite3_int64 offset, void* p) {
    return real(f)->pMethods->xUnfetch(real(f), offset, p);
}

const sqlite3_io_methods methods = {
    3,
    close_file,
    read_file,
    write_file,
    truncate_file,
    sync_file,
    file_size,
    lock_file,
    unlock_file,
    check_reserved,
    file_control,
    sector_size,
    device_characteristics,
    shm_map,
    shm_lock,
    shm_barrier,
    shm_unmap,
    fetch,
    unfetch,
};

int open_file(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* out_flags) {
    LogSync* owner = owner_of(vfs);
    File* file = file_of(f);
    file->base.pMethods = nullptr;
    file->owner = owner;
    file->log = (flags & SQLITE_OPEN_WAL) != 0;
    file->synced_once = false;
    const int rc = owner->base()->xOpen(owner->base(), name, file->real(), flags, out_flags);
    const sqlite3_io_methods* inner = file->real()->pMethods;
    if (inner == nullptr) {
        return rc;
    }
    if (inner->iVersion < 3) { // our methods assume every entry is there
        inner->xClose(file->real());
        return SQLITE_CANTOPEN;
    }
    file->base.pMethods = &methods;
    if (rc == SQLITE_OK && file->log && name != nullptr) {
        owner->log_opened(name);
    }
    return rc;
}

// The VFS's own entries pass to the default one, each with that VFS.
int delete_file(sqlite3_vfs* vfs, const char* name, int sync_dir) {
    return owner_of(vfs)->base()->xDelete(owner_of(vfs)->base(), name, sync_dir);
}
int access(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
    return owner_of(vfs)->base()->xAccess(owner_of(vfs)->base(), name, flags, out);
}
int full_pathname(sqlite3_vfs* vfs, const char* name, int size, char* out) {
    return owner_of(vfs)->base()->xFullPathname(owner_of(vfs)->base(), name, size, out);
}
void* dl_open(sqlite3_vfs* vfs, const char* name) {
    return owner_of(vfs)->base()->xDlOpen(owner_of(vfs)->base(), name);
}
void dl_error(sqlite3_vfs* vfs, int size, char* out) {
    owner_of(vfs)->base()->xDlError(owner_of(vfs)->base(), size, out);
}
void (*dl_sym(sqlite3_vfs* vfs, void* handle, const char* symbol))(void) {
    return owner_of(vfs)->base()->xDlSym(owner_of(vfs)->base(), handle, symbol);
}
void dl_close(sqlite3_vfs* vfs, void* handle) {
    owner_of(vfs)->base()->xDlClose(owner_of(vfs)->base(), handle);
}
int randomness(sqlite3_vfs* vfs, int size, char* out) {
    return owner_of(vfs)->base()->xRandomness(owner_of(vfs)->base(), size, out);
}
int sleep_for(sqlite3_vfs* vfs, int microseconds) {
    return owner_of(vfs)->base()->xSleep(owner_of(vfs)->base(), microseconds);
}
int current_time(sqlite3_vfs* vfs, double* out) {
    return owner_of(vfs)->base()->xCurrentTime(owner_of(vfs)->base(), out);
}
int last_error(sqlite3_vfs* vfs, int size, char* out) {
    return owner_of(vfs)->base()->xGetLastError(owner_of(vfs)->base(), size, out);
}
int current_time_int64(sqlite3_vfs* vfs, sqlite3_int64* out) {
    return owner_of(vfs)->base()->xCurrentTimeInt64(owner_of(vfs)->base(), out);
}

} // namespace

LogSync::LogSync() : base_(sqlite3_vfs_find(nullptr)) {
    if (base_ == nullptr || base_->iVersion < 2) {
        throw std::runtime_error("SQLite has no default file system of version 2");
    }
    name_ = "vh-log-sync-" + std::to_string(reinterpret_cast<std::uintptr_t>(this));
    vfs_.iVersion = 2;
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + base_->szOsFile;
    vfs_.mxPathname = base_->mxPathname;
    vfs_.zName = name_.c_str();
    vfs_.pAppData = this;
    vfs_.xOpen = open_file;
    vfs_.xDelete = delete_file;
    vfs_.xAccess = access;
    vfs_.xFullPathname = full_pathname;
    vfs_.xDlOpen = dl_open;
    vfs_.xDlError = dl_error;
    vfs_.xDlSym = dl_sym;
    vfs_.xDlClose = dl_close;
    vfs_.xRandomness = randomness;
    vfs_.xSleep = sleep_for;
    vfs_.xCurrentTime = current_time;
    vfs_.xGetLastError = last_error;
    vfs_.xCurrentTimeInt64 = current_time_int64;
    const int rc = sqlite3_vfs_register(&vfs_, 0);
    if (rc != SQLITE_OK) {
        throw std::runtime_error(std::string("cannot register the writer's file system: ") +
                                 sqlite3_errstr(rc));
    }
}

LogSync::~LogSync() {
    sqlite3_vfs_unregister(&vfs_);
    if (log_fd_ >= 0) {
        ::close(log_fd_);
    }
}

bool LogSync::take_noted() {
    const bool noted = noted_;
    noted_ = false;
    return noted;
}

void LogSync::log_opened(const char* path) {
    const int fd = ::open(path, O_RDWR | O_CLOEXEC);
    std::lock_guard lock(mutex_);
    if (log_fd_ >= 0) {
        ::close(log_fd_);
    }
    log_fd_ = fd; // a failure shows at the first sync
}

bool LogSync::ready() {
    std::lock_guard lock(mutex_);
    return log_fd_ >= 0;
}

void LogSync::sync() {
    std::lock_guard lock(mutex_);
    if (log_fd_ < 0) {
        throw std::runtime_error("cannot sync the database log: it could not be opened");
    }
    if (::fdatasync(log_fd_) != 0) {
        throw std::runtime_error(std::string("cannot sync the database log: ") +
                                 std::strerror(errno));
    }
    syncs_.fetch_add(1);
}

} // namespace server
