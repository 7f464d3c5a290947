#include "server/score_server.h"

#include "server/http/http_front.h"
#include "server/rules/board.h"
#include "server/rules/score_commands.h"
#include "server/store/open_store.h"

#include "protocol/commands.h"

namespace server {
namespace {

void check_front_options(const Options& o) {
    const struct {
        const char* what;
        int value;
        int least;
    } checks[] = {
        {"queue size", o.queue_size, 1},
        {"names in memory", o.names_in_memory, 0},
        {"I/O threads", o.io_threads, 0},
        {"connection limit", o.max_connections, 1},
        {"connection limit per address", o.max_connections_per_address, 1},
        {"request timeout", o.request_timeout_ms, 1},
        {"crowded request timeout", o.crowded_request_timeout_ms, 1},
        {"idle timeout", o.idle_timeout_ms, 1},
        {"name check rate", o.name_checks.per_minute, 0},
        {"name check burst", o.name_checks.burst, 1},
        {"registration rate", o.registrations.per_minute, 0},
        {"registration burst", o.registrations.burst, 1},
    };
    for (const auto& c : checks) {
        if (c.value < c.least) {
            throw StartError(std::string(c.what) + " must be at least " + std::to_string(c.least));
        }
    }
}

void check_options(const Options& o) {
    if (o.db_path.empty()) {
        throw StartError("no database file given");
    }
    if (o.port < 0 || o.port > 65535) {
        throw StartError("port " + std::to_string(o.port) + " is not in 0..65535");
    }
    if (o.board_size < 1) {
        throw StartError("board size must be at least 1");
    }
    if (o.threads < 1) {
        throw StartError("threads must be at least 1");
    }
    check_front_options(o);
    // True when exactly one of the two paths is empty; both empty means plain HTTP.
    if (o.tls_cert_path.empty() != o.tls_key_path.empty()) {
        throw StartError("TLS needs both a certificate and a key");
    }
}

// How a client on this machine reaches an address the server listens on.
std::string reachable_host(const std::string& address) {
    if (address.empty() || address == "0.0.0.0") {
        return "127.0.0.1";
    }
    if (address == "::") {
        return "[::1]";
    }
    // A URL needs brackets around an IPv6 address, whose colons would otherwise run into the port:
    // "::1" becomes "[::1]".
    if (address.find(':') != std::string::npos) {
        return "[" + address + "]";
    }
    return address;
}

} // namespace

// Members in the order they depend on each other. Stopping: the front first, so that no request
// is left, then the store.
struct ScoreServer::Running {
    explicit Running(const Options& options)
        : store(open_store(options)), board(*store, options.board_size),
          commands(*store, board, static_cast<std::size_t>(options.names_in_memory)),
          front(options, commands, board) {}

    // Runs before any member is destroyed, so the front stops while the store, board and commands
    // still exist. It also runs when front.start() throws, as the local Running in start() is then
    // destroyed.
    ~Running() { front.stop(); }

    std::unique_ptr<PlayerStore> store;
    Board board;
    Commands commands;
    HttpFront front;
};

ScoreServer::ScoreServer(Options options) : options_(std::move(options)) {}

ScoreServer::~ScoreServer() {
    stop();
}

void ScoreServer::start() {
    if (running_) {
        return;
    }
    check_options(options_);
    try {
        auto running = std::make_unique<Running>(options_);
        running->front.start();
        // Set only once the front has started, so a failed start leaves running() false and
        // start() can be tried again.
        running_ = std::move(running);
    } catch (const StartError&) {
        throw;
    } catch (const std::exception& e) {
        throw StartError(e.what());
    }
}

void ScoreServer::stop() {
    running_.reset();
}

int ScoreServer::port() const {
    return running_ ? running_->front.port() : 0;
}

// While stopped, port() is 0 and the URL carries ":0", so ask for it after start().
std::string ScoreServer::endpoint_url() const {
    const std::string scheme = options_.tls_cert_path.empty() ? "http" : "https";
    return scheme + "://" + reachable_host(options_.listen_address) + ":" + std::to_string(port()) +
           std::string(protocol::endpoint_path);
}

std::string ScoreServer::listening_on() const {
    return running_ ? running_->front.listening_on() : std::string();
}

} // namespace server
