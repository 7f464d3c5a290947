#pragma once

#include <string>

namespace server {

struct Options {
    std::string listen_address = "127.0.0.1";
    int port = 0; // 0 picks a free port; ScoreServer::port() tells which
    // A SQLite file, or a PostgreSQL URL ("postgres://user@host:port/db") that several servers
    // may share.
    std::string db_path;
    int board_size = 10; // pieces in a "vericekme" reply and lines on the page
    // Both set: HTTPS with this PEM certificate (chain) and private key. Both empty: HTTP.
    std::string tls_cert_path;
    std::string tls_key_path;
    // Connections served at once. Each keep-alive connection holds one thread while it is open,
    // so this is sized for concurrent players, not for cores.
    int threads = 64;
    // Not empty: the built browser game in this folder is served at "/play" (static_files.h).
    std::string web_dir;
    // Not empty: command replies carry Access-Control-Allow-Origin with this origin, so the
    // browser game served from there may use this server.
    std::string cors_origin;
};

} // namespace server
