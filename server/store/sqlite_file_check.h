#pragma once

// Before SQLite touches a database file: can the server write it? A write-protected file opens
// read-only without a word, and SQLite then leaves journal files behind that the next start
// trips over, so the server checks first and refuses to start with a reason an operator can act on.

#include <string>

namespace server {

// Throws std::runtime_error naming the file or folder and why, when the folder does not exist or
// is not writable, or the file or one of its journal files exists and is not writable.
void check_database_file(const std::string& path);
// The folder alone: it exists and takes new files.
void check_database_folder(const std::string& path);

} // namespace server
