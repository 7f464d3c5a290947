#pragma once

// The HTTP(S) side: binds the socket, routes "/gamedata/veri.php" to the commands and "/" to the
// page, and enforces the limits on what a request may be.

#include "server/board.h"
#include "server/commands.h"
#include "server/options.h"

#include <atomic>
#include <memory>
#include <thread>

namespace httplib {
class Server;
}

namespace server {

class HttpFront {
public:
    HttpFront(const Options& options, Commands& commands, Board& board);
    ~HttpFront();
    HttpFront(const HttpFront&) = delete;
    HttpFront& operator=(const HttpFront&) = delete;

    // Binds and starts serving on a background thread; returns once connections are accepted.
    // Throws std::runtime_error when the address cannot be bound or TLS files cannot be loaded.
    void start();
    // Stops accepting, lets requests in progress finish, joins the threads.
    void stop();
    int port() const { return port_; }

private:
    void add_routes();

    const Options options_;
    Commands& commands_;
    Board& board_;
    std::unique_ptr<httplib::Server> http_;
    std::atomic<bool> listen_ended_ = false;
    std::thread listener_;
    int port_ = 0;
    int listen_socket_ = -1;
};

} // namespace server
