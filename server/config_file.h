#pragma once

// voxelhammer-server's configuration file (--config FILE): a TOML table whose keys are the
// long flags' names without the leading dashes, e.g.
//
//     listen = "0.0.0.0"
//     port = 8080
//     db = "/var/lib/voxelhammer/scores.db"
//     tls-cert = "tls.crt"
//     rate-limit-loopback = true
//
// A file keeps secrets (a PostgreSQL password in `db`) out of the process's command line, which
// every local user can read. Relative paths in it (db, tls-cert, tls-key, web) are taken from
// the file's own folder, so a service may hand the file and its key over together in one folder.

#include <filesystem>
#include <string>
#include <vector>

namespace server {

// The file's settings as command-line arguments ("--port", "8080", ...).
// Throws std::invalid_argument naming the file and the key for an unreadable file, a syntax
// error, an unknown key or a value of the wrong type.
std::vector<std::string> config_file_arguments(const std::filesystem::path& file);

} // namespace server
