#pragma once

// The score server as an object: run it from voxelhammer-server, or inside the game, or in tests.
// Several may run in one process, each on its own port and database file.
//
//     server::Options options;          // 127.0.0.1, a free port
//     options.db_path = data_dir / "scores.db";
//     server::ScoreServer scores(options);
//     scores.start();                    // throws server::StartError
//     post_to(scores.endpoint_url());    // http://127.0.0.1:PORT/gamedata/veri.php

#include "server/options.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace server {

class StartError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ScoreServer {
public:
    explicit ScoreServer(Options options);
    // Stops the server if it runs.
    ~ScoreServer();
    ScoreServer(const ScoreServer&) = delete;
    ScoreServer& operator=(const ScoreServer&) = delete;

    // Opens the database and listens; returns once requests are served on background threads.
    // Throws StartError with the reason (bad options, database, address, TLS files). Does nothing
    // if already running.
    void start();
    // Closes every connection at once, however slow its client; requests already handed to a
    // worker finish first. Then closes everything; start() may follow again.
    void stop();

    bool running() const { return running_ != nullptr; }
    // The bound port while running (the chosen one when Options::port is 0), otherwise 0.
    int port() const;
    // The URL the game posts to, e.g. "http://127.0.0.1:8080/gamedata/veri.php".
    std::string endpoint_url() const;
    // The address and port the server really listens on, e.g. "0.0.0.0:8080"; empty when stopped.
    std::string listening_on() const;
    const Options& options() const { return options_; }

private:
    struct Running;

    const Options options_;
    std::unique_ptr<Running> running_;
};

} // namespace server
