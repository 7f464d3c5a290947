#include "server/http/http_front.h"

#include "server/http/client_address.h"
#include "server/http/connection_limits.h"
#include "server/http/connection_registry.h"
#include "server/http/http_connection.h"
#include "server/http/http_routes.h"
#include "server/http/work_queue.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>

#include <sched.h>

#include <algorithm>
#include <future>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <vector>

namespace server {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using error_code = boost::system::error_code;

// Descriptors kept free for what is not a connection: per worker a reader's database and log
// files (and the shared-memory file), the writer's, the checkpointer's, and the I/O threads' own.
int descriptor_reserve(const Options& o) {
    return 3 * (o.threads + 3) + 2 * std::max(1, o.io_threads) + 32;
}

int io_thread_count(const Options& o) {
    if (o.io_threads > 0) {
        return o.io_threads;
    }
    cpu_set_t set;
    CPU_ZERO(&set);
    const int cpus = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
    // The workers need the CPUs too: on four cores, two I/O threads served more than four.
    return std::clamp(cpus / 2, 1, 4);
}

std::unique_ptr<asio::ssl::context> make_tls(const Options& o) {
    if (o.tls_cert_path.empty()) {
        return nullptr;
    }
    auto tls = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_server);
    tls->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                     asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                     asio::ssl::context::no_tlsv1_1 | asio::ssl::context::single_dh_use);
    error_code ec;
    tls->use_certificate_chain_file(o.tls_cert_path, ec);
    if (!ec) {
        tls->use_private_key_file(o.tls_key_path, asio::ssl::context::pem, ec);
    }
    if (ec) {
        throw std::runtime_error("cannot load TLS certificate " + o.tls_cert_path + " with key " +
                                 o.tls_key_path + ": " + ec.message());
    }
    return tls;
}

// Told to a client over a cap before its connection is closed; best effort, never waited on.
constexpr std::string_view over_capacity_reply =
    "HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/plain; charset=utf-8\r\n"
    "X-Content-Type-Options: nosniff\r\nContent-Length: 20\r\nRetry-After: 1\r\n"
    "Connection: close\r\n\r\ntoo many connections";

} // namespace

// Declared in the order they depend on each other: the I/O contexts last, so that connections
// still held by their pending handlers go before the registries, limits and workers they use.
struct HttpFront::Running {
    Running(const Options& options, Commands& commands, Board& board)
        : tls(make_tls(options)), limits(connections_within_descriptor_limit(
                                             options.max_connections, descriptor_reserve(options)),
                                         std::max(1, options.max_connections_per_address)),
          routes(options, commands, board), work(options.threads, options.queue_size) {
        const auto count = static_cast<std::size_t>(io_thread_count(options));
        registries = std::vector<ConnectionRegistry>(count);
        boards = std::vector<WireBoard>(count);
        for (std::size_t i = 0; i < count; ++i) {
            ConnectionServices s;
            s.work = &work;
            s.routes = &routes;
            s.registry = &registries[i];
            s.limits = &limits;
            s.board = &boards[i];
            s.request_timeout = std::chrono::milliseconds(std::max(1, options.request_timeout_ms));
            s.crowded_request_timeout =
                std::chrono::milliseconds(std::max(1, options.crowded_request_timeout_ms));
            s.idle_timeout = std::chrono::milliseconds(std::max(1, options.idle_timeout_ms));
            services.push_back(s);
            contexts.push_back(std::make_unique<asio::io_context>(1));
        }
        acceptor.emplace(*contexts[0]);
        accept_pause.emplace(*contexts[0]);
    }

    void listen(const Options& options);
    void run_threads();
    void accept();
    void on_accept(error_code ec, tcp::socket socket);
    void admit(tcp::socket socket, std::size_t context);
    void close_everything();

    std::unique_ptr<asio::ssl::context> tls;
    ConnectionLimits limits;
    HttpRoutes routes;
    WorkQueue work;
    std::vector<ConnectionRegistry> registries;
    std::vector<WireBoard> boards; // each I/O thread's own
    std::vector<ConnectionServices> services;
    std::vector<std::unique_ptr<asio::io_context>> contexts;
    std::optional<tcp::acceptor> acceptor;
    std::optional<asio::steady_timer> accept_pause;
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> guards;
    std::vector<std::thread> threads;
    std::size_t next_context = 0;
};

void HttpFront::Running::listen(const Options& options) {
    const std::string where =
        "cannot listen on " + options.listen_address + " port " + std::to_string(options.port);
    error_code ec;
    tcp::resolver resolver(*contexts[0]);
    const auto found =
        resolver.resolve(options.listen_address, std::to_string(options.port),
                         tcp::resolver::passive | tcp::resolver::numeric_service, ec);
    if (ec || found.empty()) {
        throw std::runtime_error(where + ": " + (ec ? ec.message() : "no such address"));
    }
    const tcp::endpoint endpoint = found.begin()->endpoint();
    // SO_REUSEADDR allows a quick restart; SO_REUSEPORT is left off, so that a second server
    // cannot bind a port in use and silently take half of its connections.
    acceptor->open(endpoint.protocol(), ec);
    if (!ec) {
        acceptor->set_option(tcp::acceptor::reuse_address(true), ec);
    }
    if (!ec) {
        acceptor->bind(endpoint, ec);
    }
    // The system's maximum backlog, so that a burst of players connecting at once is not
    // dropped.
    if (!ec) {
        acceptor->listen(asio::socket_base::max_listen_connections, ec);
    }
    if (ec) {
        throw std::runtime_error(where + ": " + ec.message());
    }
}

void HttpFront::Running::run_threads() {
    for (auto& context : contexts) {
        guards.push_back(asio::make_work_guard(*context));
        threads.emplace_back([&io = *context] {
            for (;;) {
                try {
                    io.run();
                    return;
                } catch (const std::exception& e) {
                    std::cerr << "voxelhammer-server: connection failed: " << e.what() << '\n';
                }
            }
        });
    }
    asio::post(*contexts[0], [this] { accept(); });
}

void HttpFront::Running::accept() {
    const std::size_t context = next_context;
    next_context = (next_context + 1) % contexts.size();
    acceptor->async_accept(*contexts[context], [this, context](error_code ec, tcp::socket socket) {
        if (!acceptor->is_open()) {
            return;
        }
        if (ec) {
            return on_accept(ec, std::move(socket));
        }
        admit(std::move(socket), context);
        accept();
    });
}

void HttpFront::Running::on_accept(error_code ec, tcp::socket) {
    // Out of descriptors (or memory): accepting again at once would spin. Wait for
    // connections to end; the kernel keeps new ones in the backlog meanwhile.
    const bool exhausted = ec == asio::error::no_descriptors ||
                           ec == asio::error::no_buffer_space || ec == asio::error::no_memory ||
                           ec.value() == ENFILE;
    if (!exhausted) {
        return accept();
    }
    accept_pause->expires_after(std::chrono::milliseconds(50));
    accept_pause->async_wait([this](error_code wait_ec) {
        if (!wait_ec && acceptor->is_open()) {
            accept();
        }
    });
}

void HttpFront::Running::admit(tcp::socket socket, std::size_t context) {
    error_code ec;
    const tcp::endpoint remote = socket.remote_endpoint(ec);
    if (ec) {
        return; // gone already
    }
    auto slot = limits.admit(client_address(remote.address()));
    if (!slot) {
        if (!tls) {
            socket.non_blocking(true, ec);
            socket.send(asio::buffer(over_capacity_reply.data(), over_capacity_reply.size()), 0,
                        ec);
            socket.shutdown(tcp::socket::shutdown_send, ec);
        }
        socket.close(ec);
        return;
    }
    // Without it, small replies wait for the delayed-ACK timer on keep-alive connections.
    socket.set_option(tcp::no_delay(true), ec);
    const ConnectionServices& s = services[context];
    if (tls) {
        auto c = std::make_shared<HttpConnection<TlsStream>>(TlsStream(std::move(socket), *tls),
                                                             std::move(*slot), s);
        asio::post(*contexts[context], [c] { c->start(); });
    } else {
        auto c =
            std::make_shared<HttpConnection<PlainStream>>(std::move(socket), std::move(*slot), s);
        asio::post(*contexts[context], [c] { c->start(); });
    }
}

// Each context closes its own connections on its own thread, where their sockets are used;
// the first also stops accepting.
void HttpFront::Running::close_everything() {
    for (std::size_t i = 0; i < contexts.size(); ++i) {
        std::promise<void> done;
        asio::post(*contexts[i], [this, i, &done] {
            if (i == 0) {
                error_code ignored;
                acceptor->close(ignored);
                accept_pause->cancel();
            }
            registries[i].close_all();
            done.set_value();
        });
        done.get_future().wait();
    }
}

HttpFront::HttpFront(const Options& options, Commands& commands, Board& board)
    : options_(options), commands_(commands), board_(board) {}

HttpFront::~HttpFront() {
    stop();
}

void HttpFront::start() {
    if (running_) {
        return;
    }
    auto running = std::make_unique<Running>(options_, commands_, board_);
    running->listen(options_);
    const tcp::endpoint local = running->acceptor->local_endpoint();
    port_ = local.port();
    const std::string host = local.address().to_string();
    listening_on_ =
        (local.address().is_v6() ? "[" + host + "]" : host) + ":" + std::to_string(port_);
    running->run_threads();
    running_ = std::move(running);
}

void HttpFront::stop() {
    if (!running_) {
        return;
    }
    running_->close_everything();
    for (auto& context : running_->contexts) {
        context->stop();
    }
    for (std::thread& t : running_->threads) {
        t.join();
    }
    // Requests a worker holds finish (a write waits for its commit); their replies go nowhere.
    running_->work.stop();
    running_.reset();
    port_ = 0;
}

} // namespace server
