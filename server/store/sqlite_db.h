#pragma once

// A thin owner of SQLite connections and prepared statements. User input reaches the database only
// as bound parameters of a Query.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace server {

class SqliteError : public std::runtime_error {
public:
    SqliteError(int code, const std::string& what) : std::runtime_error(what), code_(code) {}
    int code() const { return code_; }

private:
    int code_;
};

// One use of a prepared statement: binds, steps, reads columns. Destroying it resets the
// statement, which also ends the read snapshot that an unfinished SELECT would keep open.
class Query {
public:
    explicit Query(sqlite3_stmt* stmt) : stmt_(stmt) {}
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    // Parameters count from 1, as in SQL.
    Query& bind(int index, std::int64_t value);
    Query& bind(int index, std::string_view text);
    // An empty value binds NULL.
    Query& bind(int index, std::optional<std::int64_t> value);

    // True while a row is ready; false when done.
    bool step();
    // Steps a statement that returns no rows.
    void run();

    std::int64_t column_int(int index) const;
    // Empty for NULL.
    std::optional<std::int64_t> column_optional_int(int index) const;
    std::string column_text(int index) const;

private:
    sqlite3_stmt* stmt_;
};

class Statement {
public:
    Statement(sqlite3* db, std::string_view sql);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Query use() { return Query(stmt_); }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

class Database {
public:
    enum class Access { read_only, read_write };

    // Opens (read-write: creating) the file; errors carry the path. `vfs`: SQLite's file system
    // of that name instead of the default one.
    Database(const std::string& path, Access access, const char* vfs = nullptr);
    ~Database();
    Database(Database&& other) noexcept;
    Database& operator=(Database&& other) noexcept;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Runs fixed SQL text that carries no input.
    void exec(const char* sql);
    // The first column of the first row of fixed SQL text (a PRAGMA); -1 when there is none.
    std::int64_t integer_pragma(std::string_view sql);
    Statement prepare(std::string_view sql) { return Statement(db_, sql); }
    // Rows changed by the last INSERT, UPDATE or DELETE.
    std::int64_t changes() const;
    // True when SQLite opened the file read-only although writing was asked for (a write-protected
    // file falls back to that silently).
    bool read_only() const;
    // Frames in the log after this connection's last commit, counted from the last time it
    // began again. Replaces SQLite's automatic checkpoints: the owner checkpoints itself.
    int log_frames() const { return log_frames_; }
    void count_log_frames();

    struct Checkpoint {
        int log_frames = 0;    // in the log when the copy began
        int copied_frames = 0; // of those, copied into the file by now (by any connection)
    };
    // Copies what it can of the log into the file beside the writer and readers, waiting for
    // nobody; another checkpoint under way copies nothing here.
    Checkpoint checkpoint_passive();

private:
    sqlite3* db_ = nullptr;
    int log_frames_ = 0;
    bool counts_frames_ = false;
};

} // namespace server
