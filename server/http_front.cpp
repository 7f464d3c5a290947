#include "server/http_front.h"

#include "server/leaderboard_page.h"
#include "server/static_files.h"

#include "protocol/commands.h"

#include <httplib.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <iostream>
#include <stdexcept>

namespace server {
namespace {

constexpr std::size_t max_body_bytes = 8192;
// Requests on one connection before it is closed, so that with more connections than threads
// waiting connections get their turn.
constexpr std::size_t keep_alive_requests = 100;
// An idle keep-alive connection holds a thread, and stop() waits for it to time out: keep it short.
// Players send a request every few seconds at most, so they gain little from a longer one.
constexpr time_t keep_alive_seconds = 1;
constexpr time_t io_timeout_seconds = 5;

constexpr const char* text_type = "text/plain; charset=utf-8";

std::unique_ptr<httplib::Server> make_server(const Options& options) {
    if (options.tls_cert_path.empty()) {
        return std::make_unique<httplib::Server>();
    }
    auto tls = std::make_unique<httplib::SSLServer>(options.tls_cert_path.c_str(),
                                                    options.tls_key_path.c_str());
    if (!tls->is_valid()) {
        throw std::runtime_error("cannot load TLS certificate " + options.tls_cert_path +
                                 " with key " + options.tls_key_path);
    }
    return tls;
}

// Statuses that httplib sets itself come with no body; say briefly what went wrong.
httplib::Server::HandlerResponse explain_error(const httplib::Request&, httplib::Response& res) {
    if (!res.body.empty()) {
        return httplib::Server::HandlerResponse::Unhandled;
    }
    switch (res.status) {
    case 404:
        res.set_content("not found", text_type);
        break;
    case 413:
        res.set_content("request body over " + std::to_string(max_body_bytes) + " bytes",
                        text_type);
        break;
    default:
        res.set_content("request refused", text_type);
    }
    return httplib::Server::HandlerResponse::Handled;
}

} // namespace

HttpFront::HttpFront(const Options& options, Commands& commands, Board& board)
    : options_(options), commands_(commands), board_(board), http_(make_server(options)) {
    const auto threads = static_cast<std::size_t>(options_.threads);
    http_->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    // Without it, small replies wait for the delayed-ACK timer on keep-alive connections.
    http_->set_tcp_nodelay(true);
    // httplib's default also sets SO_REUSEPORT, which would let a second server bind a port in use
    // and silently take half of its connections; SO_REUSEADDR alone still allows a quick restart.
    // The socket is remembered to widen its backlog once bound.
    http_->set_socket_options([this](int sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        listen_socket_ = sock;
    });
    http_->set_payload_max_length(max_body_bytes);
    http_->set_keep_alive_max_count(keep_alive_requests);
    http_->set_keep_alive_timeout(keep_alive_seconds);
    http_->set_read_timeout(io_timeout_seconds);
    http_->set_write_timeout(io_timeout_seconds);
    http_->set_error_handler(httplib::Server::HandlerWithResponse(explain_error));
    // Only reached if a handler lets an exception escape; keeps its text out of the reply.
    http_->set_exception_handler(
        [](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
            res.status = 500;
            res.set_content("internal error", text_type);
        });
    add_routes();
}

HttpFront::~HttpFront() {
    stop();
}

void HttpFront::add_routes() {
    const std::string endpoint(protocol::endpoint_path);
    http_->Post(endpoint, [this](const httplib::Request& req, httplib::Response& res) {
        if (!options_.cors_origin.empty()) // a page of that origin may read the reply
            res.set_header("Access-Control-Allow-Origin", options_.cors_origin);
        try {
            Reply reply = commands_.handle(req.body);
            res.status = reply.status;
            res.set_content(std::move(reply.body), text_type);
        } catch (const std::exception& e) {
            std::cerr << "voxelhammer-server: request failed: " << e.what() << '\n';
            res.status = 500;
            res.set_content("storage error", text_type);
        }
    });
    http_->Get(endpoint, [](const httplib::Request&, httplib::Response& res) {
        res.status = 405;
        res.set_header("Allow", "POST");
        res.set_content("use POST", text_type);
    });
    if (!options_.web_dir.empty()) {
        http_->Get(std::string(web_mount) + "(/.*)?",
                   [this](const httplib::Request& req, httplib::Response& res) {
                       StaticReply r = serve_static(options_.web_dir, web_mount, req.path);
                       res.status = r.status;
                       if (!r.location.empty())
                           res.set_header("Location", r.location);
                       res.set_content(std::move(r.body), r.content_type);
                   });
    }
    http_->Get("/", [this](const httplib::Request&, httplib::Response& res) {
        try {
            res.set_content(leaderboard_page(board_.current()->lines), "text/html; charset=utf-8");
            res.set_header("Content-Security-Policy",
                           "default-src 'none'; style-src 'unsafe-inline'");
            res.set_header("X-Content-Type-Options", "nosniff");
        } catch (const std::exception& e) {
            std::cerr << "voxelhammer-server: page failed: " << e.what() << '\n';
            res.status = 500;
            res.set_content("storage error", text_type);
        }
    });
}

void HttpFront::start() {
    const std::string& address = options_.listen_address;
    errno = 0;
    port_ = options_.port == 0 ? http_->bind_to_any_port(address)
                               : (http_->bind_to_port(address, options_.port) ? options_.port : -1);
    if (port_ < 0) {
        const int error = errno;
        port_ = 0;
        std::string what = "cannot listen on " + address + " port " + std::to_string(options_.port);
        if (error != 0) {
            what += std::string(": ") + std::strerror(error);
        }
        throw std::runtime_error(what);
    }
    // httplib listens with a backlog of 5: a burst of players connecting at once would see
    // dropped SYNs and a one-second retry. Listening again only changes the backlog.
    ::listen(listen_socket_, SOMAXCONN);

    listen_ended_ = false;
    listener_ = std::thread([this] {
        http_->listen_after_bind();
        listen_ended_ = true;
    });
    // stop() only takes effect once the accept loop runs, so wait for it before handing back.
    while (!http_->is_running() && !listen_ended_) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (listen_ended_) {
        listener_.join();
        throw std::runtime_error("the server stopped as soon as it started");
    }
}

void HttpFront::stop() {
    if (!listener_.joinable()) {
        return;
    }
    http_->stop();
    listener_.join();
}

} // namespace server
