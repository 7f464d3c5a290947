// The player's stored settings: 32-bit integers and texts by key, in one SQLite file. Every write
// is committed before it returns, so killing the game never loses or corrupts a value.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <variant>

struct sqlite3;

namespace engine {

class Log;

class SettingsStore {
public:
    using Value = std::variant<int32_t, std::string>;

    // Opens or creates the file. A file that is corrupt or not a settings database is renamed
    // aside with a message on stderr, and the store starts empty; the player's file is never
    // overwritten. A file the game cannot write (read-only, a read-only journal file beside it,
    // a folder that takes no new files, no room on the disk) throws std::runtime_error naming
    // the file and the reason, since every later write would fail.
    static std::unique_ptr<SettingsStore> open(const std::filesystem::path& file);
    // A store that lives only in memory (tests, benchmarks).
    static std::unique_ptr<SettingsStore> in_memory();
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    bool has(const std::string& key) const { return values_.count(key) != 0; }
    // The stored integer; `fallback` when absent or when the key holds a text.
    int32_t get_int(const std::string& key, int32_t fallback = 0) const;
    // The stored text; empty when absent or when the key holds an integer.
    std::string get_text(const std::string& key) const;
    // Writes return false (and leave the store unchanged) when the database refused the write.
    bool set_int(const std::string& key, int32_t value);
    bool set_text(const std::string& key, const std::string& value);
    bool delete_all();
    // Writes refused so far, and the reason of the last ("the disk is full"), so that the game
    // can tell the player that progress is not being kept.
    size_t failed_writes() const { return failed_writes_; }
    const std::string& last_failure() const { return last_failure_; }

    // The writing connection's `PRAGMA synchronous` (2 is FULL, 3 EXTRA), read back so that
    // the tests pin what every acknowledged write relies on.
    int synchronous() const;

    const std::map<std::string, Value>& values() const { return values_; }
    const std::filesystem::path& file() const { return file_; }

private:
    SettingsStore(sqlite3* db, std::filesystem::path file);
    bool write(const std::string& key, const Value& value);
    void load();
    // Counts a write the database refused and says so on stderr; returns false.
    bool refused(const std::string& what);

    sqlite3* db_;
    std::filesystem::path file_;
    std::map<std::string, Value> values_; // mirrors what is committed
    size_t failed_writes_ = 0;
    std::string last_failure_;
};

} // namespace engine
