// SQLite settings: WAL with synchronous=FULL makes each single-statement write durable when it
// returns. Reads come from a mirror of the committed rows, so a frame never waits on the disk.
#include "engine/store/settings_store.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sqlite3.h>
#include <stdexcept>
#include <system_error>

#include "engine/store/settings_file_check.h"

namespace engine {

namespace {

// Marks the file as ours, so that some other SQLite database is not taken for settings.
constexpr int kApplicationId = 0x56484753; // "VHGS"
// Kept in the file's user_version. prepare() accepts this number or a lower one; a file marked 2
// would be refused and left where it is.
constexpr int kSchemaVersion = 1;

// The CHECK lets exactly one value column be filled: (7, NULL) gives 0 <> 1 and passes, while
// (NULL, NULL) gives 1 <> 1 and is rejected. load() relies on this to tell an integer from a text
// by looking at int_value alone.
constexpr const char* kSchema = "CREATE TABLE IF NOT EXISTS settings ("
                                " key TEXT PRIMARY KEY NOT NULL,"
                                " int_value INTEGER,"
                                " text_value TEXT,"
                                " CHECK ((int_value IS NULL) <> (text_value IS NULL))"
                                ") WITHOUT ROWID";

// `unusable` marks a file that is damaged or not ours, which is moved aside; any other failure
// (no permission, locked by another process, a newer format) leaves the file alone.
struct OpenError : std::runtime_error {
    OpenError(const std::string& message, bool unusable)
        : std::runtime_error(message), unusable(unusable) {}
    bool unusable;
};

// Extended SQLite codes keep the primary code in their low byte, so masking catches the variants
// too: SQLITE_CORRUPT_VTAB is 267, and 267 & 0xff is 11, SQLITE_CORRUPT.
bool damaged(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

// Why SQLite failed, in words the player can act on.
std::string reason(sqlite3* db) {
    // Reads the connection's most recent error, so it has to run before any further call on `db`
    // replaces that error. Extended result codes are not switched on here, so an I/O error of any
    // kind arrives as plain SQLITE_IOERR.
    switch (sqlite3_errcode(db)) {
    case SQLITE_FULL:
        return "the disk is full";
    case SQLITE_READONLY:
        return "the file is read-only";
    case SQLITE_IOERR:
        // The system's reason says more than "disk I/O error": "No space left on device".
        return std::string(sqlite3_errmsg(db)) + " (" + std::strerror(sqlite3_system_errno(db)) +
               ")";
    default:
        return sqlite3_errmsg(db);
    }
}

[[noreturn]] void fail(sqlite3* db) {
    throw OpenError(reason(db), damaged(sqlite3_extended_errcode(db)));
}

void exec(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(db);
}

// First column of the first row, or 0 when the query gives no row. The value is read before
// sqlite3_finalize, which ends the row's life; the finalize comes before the error test so that a
// throw does not leak the statement.
int query_int(sqlite3* db, const char* sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
        fail(db);
    int rc = sqlite3_step(st);
    int value = rc == SQLITE_ROW ? sqlite3_column_int(st, 0) : 0;
    sqlite3_finalize(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        fail(db);
    return value;
}

std::string query_text(sqlite3* db, const char* sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
        fail(db);
    int rc = sqlite3_step(st);
    std::string value;
    // The text belongs to the statement and dies with it, so it is copied before the finalize.
    if (rc == SQLITE_ROW && sqlite3_column_text(st, 0) != nullptr)
        value = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        fail(db);
    return value;
}

// Checks that the database is sound and ours (or brand new), and prepares it.
void prepare(sqlite3* db) {
    // Set first, so that the statements below wait up to 5 seconds for another process's lock. If
    // the lock outlasts that, the error is not one damaged() counts, and the file stays in place.
    sqlite3_busy_timeout(db, 5000);
    // SQLite reads the file lazily, so a file that is no database usually fails here rather than
    // in sqlite3_open_v2; fail() then marks it unusable.
    exec(db, "PRAGMA journal_mode=WAL");
    exec(db, "PRAGMA synchronous=FULL");
    // A sound file gives the single row "ok"; otherwise the first problem found becomes part of
    // the message.
    std::string check = query_text(db, "PRAGMA quick_check");
    if (check != "ok")
        throw OpenError("integrity check failed: " + check, true);
    int app = query_int(db, "PRAGMA application_id");
    int tables = query_int(db, "SELECT count(*) FROM sqlite_schema");
    // Both must be 0 for a file to count as new. Another program's database may well have no
    // application id, but its tables keep it from being taken over.
    if (app == 0 && tables == 0) {
        // Table, id and version are committed together. If the game dies before COMMIT, the file
        // still shows id 0 and no tables, and the next start sets it up again.
        exec(db, "BEGIN IMMEDIATE");
        exec(db, kSchema);
        exec(db, ("PRAGMA application_id=" + std::to_string(kApplicationId)).c_str());
        exec(db, ("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str());
        exec(db, "COMMIT");
        return;
    }
    // The id is tested before the version, because user_version in some other program's file says
    // nothing about this schema.
    if (app != kApplicationId)
        throw OpenError("not a settings database", true);
    if (query_int(db, "PRAGMA user_version") > kSchemaVersion)
        throw OpenError("written by a newer version of the game", false);
    if (query_int(db,
                  "SELECT count(*) FROM sqlite_schema WHERE type='table' AND name='settings'") != 1)
        throw OpenError("the settings table is missing", true);
}

// A committed write at start, so that a file SQLite could only open read-only, or a disk with no
// room for the journal, stops the game before the player's progress depends on it.
void probe_write(sqlite3* db) {
    if (sqlite3_db_readonly(db, "main") == 1)
        throw OpenError("the file is read-only", false);
    // Writes back the version already stored, so the probe goes through a real commit yet changes
    // no setting.
    const std::string sql = "BEGIN IMMEDIATE; PRAGMA user_version=" +
                            std::to_string(query_int(db, "PRAGMA user_version")) + "; COMMIT";
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        // The reason is taken before ROLLBACK, which would replace the connection's error. The
        // rollback is needed when BEGIN succeeded and a later statement failed; if BEGIN itself
        // failed, its own error is ignored.
        std::string why = reason(db);
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw OpenError("cannot write: " + why, false);
    }
}

std::filesystem::path aside_name(const std::filesystem::path& file) {
    std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::gmtime(&now));
    std::filesystem::path candidate = file;
    candidate += std::string(".corrupt-") + stamp;
    // A second file set aside within the same second gets "-1", then "-2". The name is rebuilt
    // from `file` each time so the numbers do not pile up.
    for (int n = 1; std::filesystem::exists(candidate); ++n) {
        candidate = file;
        candidate += std::string(".corrupt-") + stamp + "-" + std::to_string(n);
    }
    return candidate;
}

// Moves the file and its journal files away; the journal belongs to the old file and would
// otherwise be replayed into the new one.
std::filesystem::path move_aside(const std::filesystem::path& file) {
    std::filesystem::path target = aside_name(file);
    std::filesystem::rename(file, target);
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        std::filesystem::path side = file;
        side += suffix;
        std::error_code ec;
        if (std::filesystem::exists(side, ec)) {
            // The journal keeps its suffix after the new name, so it still matches the database it
            // was moved with.
            std::filesystem::path side_target = target;
            side_target += suffix;
            std::filesystem::rename(side, side_target, ec);
        }
    }
    return target;
}

sqlite3* open_db(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    int rc =
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite can hand back a connection even when opening fails, and it must still be closed.
        // Message and verdict are copied first, since both come from that connection; without one,
        // `rc` is all there is to go by.
        std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        bool unusable = damaged(db ? sqlite3_extended_errcode(db) : rc);
        sqlite3_close(db);
        throw OpenError(message, unusable);
    }
    try {
        prepare(db);
        probe_write(db);
    } catch (...) {
        // Closing also rolls back a transaction that prepare() or probe_write() left open, and it
        // frees the file before open() renames it.
        sqlite3_close(db);
        throw;
    }
    return db;
}

} // namespace

std::unique_ptr<SettingsStore> SettingsStore::open(const std::filesystem::path& file) {
    std::error_code ec;
    // An error here is not reported on its own: the check below finds the missing folder and names
    // it.
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), ec);
    check_settings_file_writable(file);
    sqlite3* db = nullptr;
    try {
        db = open_db(file);
    } catch (const OpenError& e) {
        // Only an unusable file that is really there is moved; the retry then creates a fresh one.
        if (!e.unusable || !std::filesystem::exists(file))
            throw std::runtime_error("cannot open settings file " + file.string() + ": " +
                                     e.what());
        std::filesystem::path aside = move_aside(file);
        std::fprintf(stderr,
                     "settings file %s could not be used (%s); it was moved to %s and the game "
                     "starts with empty settings\n",
                     file.c_str(), e.what(), aside.c_str());
        db = open_db(file);
    }
    auto store = std::unique_ptr<SettingsStore>(new SettingsStore(db, file));
    store->load();
    return store;
}

std::unique_ptr<SettingsStore> SettingsStore::in_memory() {
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    // Only the table is needed: there is no file to identify, check or probe, and no rows to load.
    exec(db, kSchema);
    return std::unique_ptr<SettingsStore>(new SettingsStore(db, ":memory:"));
}

SettingsStore::SettingsStore(sqlite3* db, std::filesystem::path file)
    : db_(db), file_(std::move(file)) {}

// sqlite3_close refuses while statements are open, so each method must finalize its own before
// returning.
SettingsStore::~SettingsStore() {
    sqlite3_close(db_);
}

int SettingsStore::synchronous() const {
    return query_int(db_, "PRAGMA synchronous");
}

void SettingsStore::load() {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db_, "SELECT key, int_value, text_value FROM settings", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::string key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        if (sqlite3_column_type(st, 1) != SQLITE_NULL) {
            int64_t v = sqlite3_column_int64(st, 1);
            // An integer beyond 32 bits, such as 3000000000, is left out of the mirror, so has()
            // is false and get_int() gives the fallback.
            if (v >= INT32_MIN && v <= INT32_MAX)
                values_[key] = int32_t(v);
        } else {
            const unsigned char* t = sqlite3_column_text(st, 2);
            // The length comes from SQLite, not from a terminator, so a text with a zero byte
            // inside is read whole.
            values_[key] = std::string(t ? reinterpret_cast<const char*>(t) : "",
                                       size_t(sqlite3_column_bytes(st, 2)));
        }
    }
    sqlite3_finalize(st);
}

int32_t SettingsStore::get_int(const std::string& key, int32_t fallback) const {
    auto it = values_.find(key);
    if (it == values_.end())
        return fallback;
    // get_if gives null for the other type where std::get would throw, so a key of the wrong kind
    // reads like an absent one.
    const int32_t* v = std::get_if<int32_t>(&it->second);
    return v ? *v : fallback;
}

std::string SettingsStore::get_text(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end())
        return "";
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string();
}

bool SettingsStore::refused(const std::string& what) {
    // Neither the count nor the last reason is reset by a later write that succeeds.
    ++failed_writes_;
    last_failure_ = reason(db_);
    std::fprintf(stderr, "settings: could not %s in %s: %s\n", what.c_str(), file_.c_str(),
                 last_failure_.c_str());
    return false;
}

bool SettingsStore::set_int(const std::string& key, int32_t value) {
    return write(key, value);
}

bool SettingsStore::set_text(const std::string& key, const std::string& value) {
    return write(key, value);
}

bool SettingsStore::write(const std::string& key, const Value& value) {
    sqlite3_stmt* st = nullptr;
    // Both columns are replaced on conflict, so a key may change type: (7, NULL) becomes (NULL,
    // "low"), and the CHECK still holds.
    const char* sql = "INSERT INTO settings(key, int_value, text_value) VALUES(?1, ?2, ?3) "
                      "ON CONFLICT(key) DO UPDATE SET int_value=excluded.int_value, "
                      "text_value=excluded.text_value";
    if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK) {
        return refused("store \"" + key + "\"");
    }
    sqlite3_bind_text(st, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
    if (const int32_t* i = std::get_if<int32_t>(&value)) {
        sqlite3_bind_int64(st, 2, *i);
        sqlite3_bind_null(st, 3);
    } else {
        const std::string& t = std::get<std::string>(value);
        sqlite3_bind_null(st, 2);
        sqlite3_bind_text(st, 3, t.data(), int(t.size()), SQLITE_TRANSIENT);
    }
    // No BEGIN surrounds the statement, so it commits on its own and SQLITE_DONE means the row is
    // stored.
    int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
        return refused("store \"" + key + "\"");
    }
    // The mirror changes only after the commit; a refused write returns earlier and readers keep
    // the old value.
    values_[key] = value;
    return true;
}

bool SettingsStore::delete_all() {
    // One statement, so either every row goes or none does. The table, id and version stay, and
    // the next open() still recognises the file.
    if (sqlite3_exec(db_, "DELETE FROM settings", nullptr, nullptr, nullptr) != SQLITE_OK)
        return refused("delete all keys");
    values_.clear();
    return true;
}

} // namespace engine
