#pragma once

// One client connection. Requests are read one at a time, each under one deadline from its first
// byte (between requests, the idle timeout), within the sizes of request_limits.h; a whole
// request goes to the workers and its reply is written before the next request is read, so
// pipelined requests are answered in order. All of it runs on the I/O thread that owns the
// socket; the object lives as long as an operation or a worker holds it.

#include "server/http/connection_limits.h"
#include "server/http/connection_registry.h"
#include "server/http/http_routes.h"
#include "server/http/work_queue.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace server {

using PlainStream = boost::asio::ip::tcp::socket;
using TlsStream = boost::beast::ssl_stream<boost::asio::ip::tcp::socket>;

// What connections share; owned by the front and outliving them all.
struct ConnectionServices {
    WorkQueue* work = nullptr;
    HttpRoutes* routes = nullptr;
    ConnectionRegistry* registry = nullptr; // of the connection's I/O thread
    ConnectionLimits* limits = nullptr;
    WireBoard* board = nullptr; // of the connection's I/O thread
    std::chrono::milliseconds request_timeout{10000};
    // Instead of request_timeout for a request that begins while the server is crowded.
    std::chrono::milliseconds crowded_request_timeout{1000};
    std::chrono::milliseconds idle_timeout{5000};
};

template <class Stream>
class HttpConnection final : public Closable,
                             public std::enable_shared_from_this<HttpConnection<Stream>> {
public:
    HttpConnection(Stream stream, ConnectionLimits::Slot slot, const ConnectionServices& services);
    ~HttpConnection() override;
    HttpConnection(const HttpConnection&) = delete;
    HttpConnection& operator=(const HttpConnection&) = delete;

    // On the connection's I/O thread.
    void start();
    void close() override;

private:
    using error_code = boost::system::error_code;

    void await_request();
    void read_header();
    void on_header(error_code ec);
    void read_body();
    void dispatch();
    // Runs `answer` (returning an HttpResponse) on a worker and sends what it returns; a full
    // queue is answered 503 at once.
    template <class Answer> void to_worker(Answer answer, unsigned version, bool keep_alive);
    // Parses what has arrived of the body; the request may still want more.
    void parse_buffered_body(error_code& ec);
    void send(HttpResponse response);
    // A reply already on its wire form.
    void send_bytes(std::shared_ptr<const std::string> bytes, bool keep_alive);
    void on_sent(error_code ec, bool keep_alive);
    void fail(error_code ec);
    // Answers and closes: the rest of the request is not read.
    void refuse(unsigned status, std::string reason);
    void linger();
    void discard();
    // The deadline is now plus `timeout`. The timer is set again only when it would fire too
    // late: one that fires early waits again for the deadline, so a request on a busy
    // connection costs no timer operation.
    void arm(std::chrono::milliseconds timeout);
    void wait_for_deadline();
    // The deadline of a request that begins now.
    std::chrono::milliseconds request_deadline() const;
    void on_deadline();

    Stream stream_;
    boost::asio::any_io_executor executor_;
    boost::asio::steady_timer deadline_;
    boost::asio::steady_timer::time_point due_; // the deadline; the timer may fire before it
    boost::beast::flat_buffer buffer_;
    std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> parser_;
    std::optional<HttpResponse> response_;
    std::shared_ptr<const std::string> wire_; // a reply sent as it is
    ConnectionLimits::Slot slot_;
    const ConnectionServices& services_;
    std::size_t discarded_ = 0;
    bool refusing_ = false;
    bool closed_ = false;
};

extern template class HttpConnection<PlainStream>;
extern template class HttpConnection<TlsStream>;

} // namespace server
