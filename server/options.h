#pragma once

// What a score server is told at start: where to listen, where its players are stored, and the
// limits that keep one client from taking the server from the others.

#include <string>

namespace server {

// A token bucket per client address: `per_minute` requests a minute on average, up to `burst` at
// once (at least 1). per_minute 0 turns the limit off.
struct RateLimit {
    int per_minute = 0;
    int burst = 0;
};

// Writes whose "kid" is not the name's (a guess at someone's player number). A name, and a client
// address, that have made this many are locked: further wrong-kid writes for the name are answered
// 429, and the address's writes with a kid are not tried at all. Each lock lasts twice the one
// before, from first_lock_seconds up to longest_lock_seconds; a record with no failure for
// longest_lock_seconds is forgotten. address_failures 0 counts no addresses (behind a proxy every
// client has the proxy's): then nobody's kid is tried while the name is locked.
struct OwnershipLimit {
    int name_failures = 5;
    int address_failures = 10;
    int first_lock_seconds = 60;
    int longest_lock_seconds = 86400;
};

struct Options {
    std::string listen_address = "127.0.0.1";
    int port = 0; // 0 picks a free port; ScoreServer::port() tells which
    // A SQLite file, or a PostgreSQL URL ("postgres://user@host:port/db") that several servers
    // may share.
    std::string db_path;
    int board_size = 10; // pieces in a "vericekme" reply and lines on the page
    // Registered names kept in memory to answer "verisor" without storage, read at start up to
    // this many (some 130 bytes each); a name beyond it is looked up in the store.
    int names_in_memory = 1000000;
    // Both set: HTTPS with this PEM certificate (chain) and private key. Both empty: HTTP.
    std::string tls_cert_path;
    std::string tls_key_path;

    // Worker threads that run whole requests. A score write holds its worker until the batch's
    // commit is synced, so this is sized for concurrent writes (batching), not for cores.
    int threads = 64;
    // Whole requests waiting for a worker; a request beyond it is answered 503 at once.
    int queue_size = 1024;
    // Threads that read and write connections; 0 means one per two available CPUs, one to four.
    int io_threads = 0;

    // Connections open at once, in total and from one client address (an IPv6 client counts
    // by its /64 network). The total is lowered further to fit the process's descriptor limit.
    int max_connections = 10000;
    int max_connections_per_address = 256;
    // A request must arrive whole and its reply leave within this time of its first byte.
    int request_timeout_ms = 10000;
    // The same for a request that begins while seven in eight connection places are taken.
    int crowded_request_timeout_ms = 1000;
    // A connection waiting for its next request (or its first) is closed after this.
    int idle_timeout_ms = 5000;

    // "verisor" per client address.
    RateLimit name_checks{600, 60};
    // "veriekle", and "veriguncelle" when it registers a free name, per client address.
    RateLimit registrations{30, 10};
    // Guesses at a name's "kid".
    OwnershipLimit wrong_kids;
    // Loopback clients are not rate limited unless this is set, so the game's embedded server
    // and a proxy in front of the server are never limited.
    bool rate_limit_loopback = false;
    // Not empty: the built browser game in this folder is served at "/play" (static_files.h).
    std::string web_dir;
    // Not empty: command replies carry Access-Control-Allow-Origin with this origin, so the
    // browser game served from there may use this server.
    std::string cors_origin;
};

} // namespace server
