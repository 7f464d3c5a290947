// Before SQLite opens the settings file: can the game write it? A write-protected file (or
// journal file left beside it) opens read-only without a word and then fails every write, so the
// game checks first and refuses to start with a reason the player can act on.
#pragma once

#include <filesystem>

namespace engine {

// Throws std::runtime_error "cannot open settings file FILE: REASON" when the folder cannot take
// new files, or the file or one of its journal files (-wal, -shm, -journal) exists and cannot be
// written. The checks are made as the user the game runs as.
void check_settings_file_writable(const std::filesystem::path& file);

} // namespace engine
