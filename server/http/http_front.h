#pragma once

// The HTTP(S) side: listens, accepts connections within the connection caps, and runs them on a
// few I/O threads, event-driven, so that a slow or idle client costs a socket and a small buffer
// and never a thread. Whole requests go to a bounded queue of workers (http_routes.h).

#include "server/options.h"
#include "server/rules/board.h"
#include "server/rules/score_commands.h"

#include <memory>

namespace server {

class HttpFront {
public:
    HttpFront(const Options& options, Commands& commands, Board& board);
    ~HttpFront();
    HttpFront(const HttpFront&) = delete;
    HttpFront& operator=(const HttpFront&) = delete;

    // Binds and starts serving on background threads; returns once connections are accepted.
    // Throws std::runtime_error when the address cannot be bound or TLS files cannot be loaded.
    // Once only.
    void start();
    // Stops accepting and closes every connection at once, however slow its client; requests
    // already handed to a worker finish first. Then joins the threads.
    void stop();
    int port() const { return port_; }
    // The address and port really listened on, e.g. "0.0.0.0:8080" or "[::]:8080".
    const std::string& listening_on() const { return listening_on_; }

private:
    struct Running;

    const Options options_;
    Commands& commands_;
    Board& board_;
    std::unique_ptr<Running> running_;
    int port_ = 0;
    std::string listening_on_;
};

} // namespace server
