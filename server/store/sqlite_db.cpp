#include "server/store/sqlite_db.h"

#include <sqlite3.h>

#include <utility>

namespace server {
namespace {

[[noreturn]] void fail(sqlite3* db, int code, std::string_view doing) {
    std::string what(doing);
    what += ": ";
    what += db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    throw SqliteError(code, what);
}

} // namespace

Query::~Query() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

Query& Query::bind(int index, std::int64_t value) {
    const int rc = sqlite3_bind_int64(stmt_, index, value);
    if (rc != SQLITE_OK) {
        fail(sqlite3_db_handle(stmt_), rc, "bind");
    }
    return *this;
}

Query& Query::bind(int index, std::string_view text) {
    const int rc =
        sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    if (rc != SQLITE_OK) {
        fail(sqlite3_db_handle(stmt_), rc, "bind");
    }
    return *this;
}

Query& Query::bind(int index, std::optional<std::int64_t> value) {
    if (value) {
        return bind(index, *value);
    }
    const int rc = sqlite3_bind_null(stmt_, index);
    if (rc != SQLITE_OK) {
        fail(sqlite3_db_handle(stmt_), rc, "bind");
    }
    return *this;
}

bool Query::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc == SQLITE_DONE) {
        return false;
    }
    fail(sqlite3_db_handle(stmt_), rc, "step");
}

void Query::run() {
    while (step()) {
    }
}

std::int64_t Query::column_int(int index) const {
    return sqlite3_column_int64(stmt_, index);
}

std::optional<std::int64_t> Query::column_optional_int(int index) const {
    if (sqlite3_column_type(stmt_, index) == SQLITE_NULL) {
        return std::nullopt;
    }
    return sqlite3_column_int64(stmt_, index);
}

std::string Query::column_text(int index) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
    const int size = sqlite3_column_bytes(stmt_, index);
    return text != nullptr ? std::string(text, static_cast<std::size_t>(size)) : std::string();
}

Statement::Statement(sqlite3* db, std::string_view sql) {
    const int rc = sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()),
                                      SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
    if (rc != SQLITE_OK) {
        fail(db, rc, "prepare");
    }
}

Statement::~Statement() {
    sqlite3_finalize(stmt_);
}

Statement::Statement(Statement&& other) noexcept : stmt_(std::exchange(other.stmt_, nullptr)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
    std::swap(stmt_, other.stmt_);
    return *this;
}

Database::Database(const std::string& path, Access access, const char* vfs) {
    // Each connection is used by one thread at a time, so SQLite's own mutex is not needed.
    int flags = SQLITE_OPEN_NOMUTEX;
    flags |= access == Access::read_only ? SQLITE_OPEN_READONLY
                                         : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    const int rc = sqlite3_open_v2(path.c_str(), &db_, flags, vfs);
    if (rc != SQLITE_OK) {
        std::string what = "cannot open database " + path + ": " +
                           (db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
        sqlite3_close(db_);
        db_ = nullptr;
        throw SqliteError(rc, what);
    }
    sqlite3_extended_result_codes(db_, 1);
}

// close_v2 waits for statements still alive instead of failing.
Database::~Database() {
    sqlite3_close_v2(db_);
}

// The frame hook points at the object it was set for, so a move sets it again.
Database::Database(Database&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)),
      counts_frames_(std::exchange(other.counts_frames_, false)) {
    if (counts_frames_) {
        count_log_frames();
    }
}

Database& Database::operator=(Database&& other) noexcept {
    std::swap(db_, other.db_);
    std::swap(counts_frames_, other.counts_frames_);
    if (counts_frames_) {
        count_log_frames();
    }
    if (other.counts_frames_) {
        other.count_log_frames();
    }
    return *this;
}

void Database::count_log_frames() {
    if (db_ == nullptr) {
        return;
    }
    counts_frames_ = true;
    sqlite3_wal_hook(
        db_,
        [](void* self, sqlite3*, const char*, int frames) {
            static_cast<Database*>(self)->log_frames_ = frames;
            return SQLITE_OK;
        },
        this);
}

void Database::exec(const char* sql) {
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        fail(db_, rc, sql);
    }
}

std::int64_t Database::integer_pragma(std::string_view sql) {
    Statement statement = prepare(sql);
    Query q = statement.use();
    return q.step() ? q.column_int(0) : -1;
}

Database::Checkpoint Database::checkpoint_passive() {
    Checkpoint done;
    const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE,
                                             &done.log_frames, &done.copied_frames);
    if (rc == SQLITE_BUSY) {
        return {}; // another checkpoint holds the log
    }
    if (rc != SQLITE_OK) {
        fail(db_, rc, "checkpoint");
    }
    return done;
}

std::int64_t Database::changes() const {
    return sqlite3_changes64(db_);
}

bool Database::read_only() const {
    return sqlite3_db_readonly(db_, "main") == 1;
}

} // namespace server
