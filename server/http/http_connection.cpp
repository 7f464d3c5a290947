#include "server/http/http_connection.h"

#include "server/http/request_limits.h"

#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/stream_traits.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/rfc7230.hpp>
#include <boost/beast/http/write.hpp>

#include <algorithm>
#include <iterator>
#include <string_view>
#include <type_traits>

namespace server {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

// The buffer holds one request's header and body as they arrive, and what a client pipelined
// behind them; a request within the limits always fits.
constexpr std::size_t buffer_bytes =
    request_limits::header_bytes + request_limits::body_bytes + 1024;
// An idle connection keeps at most this much buffer.
constexpr std::size_t idle_buffer_bytes = 2048;
constexpr std::size_t first_read_bytes = 1024;
// After a refusal the connection reads and drops what the client still sends, so that closing
// does not reset the connection before the client has read the reply; but only so much.
constexpr std::size_t discard_bytes = 32 * 1024;
constexpr std::chrono::milliseconds linger_time{2000};

constexpr std::string_view continue_reply = "HTTP/1.1 100 Continue\r\n\r\n";

template <class Stream> constexpr bool is_tls = std::is_same_v<Stream, TlsStream>;

std::string limit_text(std::string_view what, std::size_t bytes) {
    return std::string(what) + " over " + std::to_string(bytes) + " bytes";
}

// Whether the request's transfer codings, over all its Transfer-Encoding fields, are exactly
// "chunked" and nothing else.
bool only_chunked(const HttpRequest& request) {
    int codings = 0;
    const auto fields = request.equal_range(http::field::transfer_encoding);
    for (auto field = fields.first; field != fields.second; ++field) {
        for (const auto coding : http::token_list(field->value())) {
            if (!beast::iequals(coding, "chunked")) {
                return false;
            }
            ++codings;
        }
    }
    return codings == 1;
}

} // namespace

template <class Stream>
HttpConnection<Stream>::HttpConnection(Stream stream, ConnectionLimits::Slot slot,
                                       const ConnectionServices& services)
    : stream_(std::move(stream)), executor_(stream_.get_executor()), deadline_(executor_),
      buffer_(buffer_bytes), slot_(std::move(slot)), services_(services) {}

template <class Stream> HttpConnection<Stream>::~HttpConnection() {
    services_.registry->remove(this);
}

template <class Stream> void HttpConnection<Stream>::start() {
    services_.registry->add(this);
    // Closed on its own thread when a newcomer needs its place.
    slot_.on_evict([weak = this->weak_from_this(), executor = executor_] {
        asio::post(executor, [weak] {
            if (auto self = weak.lock()) {
                self->close();
            }
        });
    });
    if constexpr (is_tls<Stream>) {
        slot_.reading();
        arm(request_deadline());
        stream_.async_handshake(asio::ssl::stream_base::server,
                                [self = this->shared_from_this()](error_code ec) {
                                    if (ec) {
                                        return self->close();
                                    }
                                    self->await_request();
                                });
    } else {
        await_request();
    }
}

template <class Stream> void HttpConnection<Stream>::close() {
    if (closed_) {
        return;
    }
    closed_ = true;
    error_code ignored;
    beast::get_lowest_layer(stream_).close(ignored);
    deadline_.cancel();
}

// Between requests only the idle timeout runs; the request's own deadline starts with its
// first byte.
template <class Stream> void HttpConnection<Stream>::await_request() {
    if (closed_) {
        return;
    }
    if (buffer_.size() > 0) {
        return read_header(); // pipelined behind the last one
    }
    if (buffer_.capacity() > idle_buffer_bytes) {
        buffer_.shrink_to_fit();
    }
    slot_.idle();
    arm(services_.idle_timeout);
    stream_.async_read_some(buffer_.prepare(first_read_bytes),
                            [self = this->shared_from_this()](error_code ec, std::size_t n) {
                                if (ec) {
                                    return self->close();
                                }
                                self->buffer_.commit(n);
                                self->read_header();
                            });
}

template <class Stream> void HttpConnection<Stream>::read_header() {
    arm(request_deadline());
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(request_limits::header_bytes));
    parser_->body_limit(request_limits::body_bytes);
    // A request usually arrives whole in one read: then it is parsed here, and the connection
    // goes from idle to busy without being counted as receiving.
    error_code ec;
    if (buffer_.size() > 0) {
        buffer_.consume(parser_->put(buffer_.data(), ec));
        if (ec == http::error::need_more) {
            ec = {};
        }
    }
    if (ec || parser_->is_header_done()) {
        return on_header(ec);
    }
    slot_.reading();
    http::async_read_header(
        stream_, buffer_, *parser_,
        [self = this->shared_from_this()](error_code ec, std::size_t) { self->on_header(ec); });
}

template <class Stream> void HttpConnection<Stream>::parse_buffered_body(error_code& ec) {
    while (buffer_.size() > 0 && !parser_->is_done()) {
        const std::size_t used = parser_->put(buffer_.data(), ec);
        buffer_.consume(used);
        if (ec == http::error::need_more) {
            ec = {};
            return;
        }
        if (ec || used == 0) {
            return;
        }
    }
}

template <class Stream> void HttpConnection<Stream>::on_header(error_code ec) {
    if (ec) {
        return fail(ec);
    }
    const HttpRequest& request = parser_->get();
    // "METHOD TARGET HTTP/1.1": the two spaces and the version take 10 bytes.
    const std::size_t request_line = request.method_string().size() + request.target().size() + 10;
    if (request_line > request_limits::request_line_bytes) {
        return refuse(414, limit_text("request line", request_limits::request_line_bytes));
    }
    if (static_cast<std::size_t>(std::distance(request.begin(), request.end())) >
        request_limits::fields) {
        return refuse(431,
                      "more than " + std::to_string(request_limits::fields) + " header fields");
    }
    // Only chunked framing is read. Any other coding, with a length or without, leaves the body's
    // end in doubt between us and whatever sits in front of us, so it is refused.
    if (request.count(http::field::transfer_encoding) > 0 && !only_chunked(request)) {
        return refuse(400, "unsupported transfer coding");
    }
    // HTTP/1.1 requires Host; a request without it is malformed, whoever sends it.
    if (request.version() >= 11 && request.count(http::field::host) == 0) {
        return refuse(400, "missing Host header");
    }
    // Without a length or chunks the body would run to the end of the connection, which is
    // not allowed of a request; the commands need the body, so say what is missing.
    if (request.method() == http::verb::post && !parser_->content_length() && !parser_->chunked()) {
        return refuse(411, "Content-Length required");
    }
    if (!parser_->is_done()) {
        parse_buffered_body(ec);
        if (ec) {
            return fail(ec);
        }
    }
    if (parser_->is_done()) {
        return dispatch();
    }
    slot_.reading();
    if (beast::iequals(request[http::field::expect], "100-continue")) {
        asio::async_write(stream_, asio::buffer(continue_reply.data(), continue_reply.size()),
                          [self = this->shared_from_this()](error_code ec, std::size_t) {
                              if (ec) {
                                  return self->close();
                              }
                              self->read_body();
                          });
        return;
    }
    read_body();
}

template <class Stream> void HttpConnection<Stream>::read_body() {
    http::async_read(stream_, buffer_, *parser_,
                     [self = this->shared_from_this()](error_code ec, std::size_t) {
                         if (ec) {
                             return self->fail(ec);
                         }
                         self->dispatch();
                     });
}

template <class Stream> void HttpConnection<Stream>::dispatch() {
    slot_.busy();
    if (auto bytes = services_.routes->board_on_wire(parser_->get(), *services_.board)) {
        const bool keep_alive = parser_->get().keep_alive();
        parser_.reset();
        return send_bytes(std::move(bytes), keep_alive);
    }
    auto check = services_.routes->name_on_wire(parser_->get(), slot_.address());
    if (check.bytes) {
        parser_.reset();
        return send_bytes(std::move(check.bytes), true);
    }
    if (check.lookup) { // read once: the worker only looks the name up
        parser_.reset();
        auto self = this->shared_from_this();
        return to_worker(
            [self, lookup = std::move(*check.lookup)] {
                return self->services_.routes->look_up_name(lookup);
            },
            11, true);
    }
    // What needs no storage is answered here, sparing the hand-over to a worker and back.
    if (auto at_once = services_.routes->answer_at_once(parser_->get(), slot_.address())) {
        parser_.reset();
        return send(std::move(*at_once));
    }
    const unsigned version = parser_->get().version();
    const bool keep_alive = parser_->get().keep_alive();
    auto self = this->shared_from_this();
    auto answer = [self, request = parser_->release()] {
        return self->services_.routes->answer(request, self->slot_.address());
    };
    parser_.reset();
    to_worker(std::move(answer), version, keep_alive);
}

template <class Stream>
template <class Answer>
void HttpConnection<Stream>::to_worker(Answer answer, unsigned version, bool keep_alive) {
    auto self = this->shared_from_this();
    auto job = [self, answer = std::move(answer), version]() mutable {
        HttpResponse response;
        try {
            response = answer();
        } catch (const std::exception&) { // storage failures are answered by the routes
            response = text_response(500, "internal error", version, false);
        }
        asio::post(self->executor_, [self, response = std::move(response)]() mutable {
            self->send(std::move(response));
        });
    };
    if (!services_.work->try_push(std::move(job))) {
        HttpResponse busy = text_response(503, "server busy", version, keep_alive);
        busy.set(http::field::retry_after, "1");
        send(std::move(busy));
    }
}

template <class Stream> void HttpConnection<Stream>::send(HttpResponse response) {
    if (closed_) {
        return;
    }
    response_ = std::move(response);
    http::async_write(stream_, *response_,
                      [self = this->shared_from_this()](error_code ec, std::size_t) {
                          const bool keep_alive = self->response_->keep_alive();
                          self->response_.reset();
                          self->on_sent(ec, keep_alive);
                      });
}

template <class Stream>
void HttpConnection<Stream>::send_bytes(std::shared_ptr<const std::string> bytes, bool keep_alive) {
    if (closed_) {
        return;
    }
    wire_ = std::move(bytes);
    asio::async_write(stream_, asio::buffer(*wire_),
                      [self = this->shared_from_this(), keep_alive](error_code ec, std::size_t) {
                          self->wire_.reset();
                          self->on_sent(ec, keep_alive);
                      });
}

template <class Stream> void HttpConnection<Stream>::on_sent(error_code ec, bool keep_alive) {
    if (ec) {
        return close();
    }
    if (!keep_alive || refusing_) {
        return linger();
    }
    await_request();
}

template <class Stream> void HttpConnection<Stream>::fail(error_code ec) {
    if (closed_) {
        return; // the deadline passed, or the server is stopping
    }
    if (ec == http::error::body_limit) {
        return refuse(413, limit_text("request body", request_limits::body_bytes));
    }
    if (ec == http::error::header_limit || ec == http::error::buffer_overflow) {
        return refuse(431, limit_text("request header", request_limits::header_bytes));
    }
    if (ec.category() == http::make_error_code(http::error::bad_target).category() &&
        ec != http::error::end_of_stream && ec != http::error::partial_message) {
        return refuse(400, "malformed request");
    }
    close();
}

template <class Stream> void HttpConnection<Stream>::refuse(unsigned status, std::string reason) {
    refusing_ = true;
    parser_.reset();
    send(text_response(status, std::move(reason), 11, false));
}

// Stops sending, then drops what still arrives until the client closes, a bound is reached or
// the linger time ends: closing with unread data would reset the connection, and a reset can
// destroy the reply before the client reads it.
template <class Stream> void HttpConnection<Stream>::linger() {
    if (closed_) {
        return;
    }
    error_code ignored;
    beast::get_lowest_layer(stream_).shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
    slot_.idle(); // its reply is out: the first to go when a newcomer needs the place
    arm(std::min(linger_time, services_.request_timeout));
    buffer_.clear();
    discarded_ = 0;
    discard();
}

template <class Stream> void HttpConnection<Stream>::discard() {
    // In large pieces: a flooding client would otherwise cost a read per kilobyte.
    beast::get_lowest_layer(stream_).async_read_some(
        buffer_.prepare(buffer_.max_size()),
        [self = this->shared_from_this()](error_code ec, std::size_t n) {
            self->discarded_ += n;
            if (ec || self->discarded_ > discard_bytes) {
                return self->close();
            }
            self->discard();
        });
}

template <class Stream> void HttpConnection<Stream>::arm(std::chrono::milliseconds timeout) {
    const auto now = asio::steady_timer::clock_type::now();
    due_ = now + timeout;
    const auto expiry = deadline_.expiry();
    if (expiry > now && expiry <= due_) {
        return; // a wait is pending and fires in time
    }
    wait_for_deadline();
}

template <class Stream> void HttpConnection<Stream>::wait_for_deadline() {
    deadline_.expires_at(due_);
    deadline_.async_wait([self = this->shared_from_this()](error_code ec) {
        if (!ec) {
            self->on_deadline();
        }
    });
}

template <class Stream> std::chrono::milliseconds HttpConnection<Stream>::request_deadline() const {
    if (services_.limits->crowded()) {
        return std::min(services_.request_timeout, services_.crowded_request_timeout);
    }
    return services_.request_timeout;
}

template <class Stream> void HttpConnection<Stream>::on_deadline() {
    if (closed_) {
        return;
    }
    const auto now = asio::steady_timer::clock_type::now();
    if (due_ <= now) {
        return close();
    }
    // Early, for a deadline moved later since; or a wait that had expired when the timer was
    // set again, whose successor is pending.
    if (deadline_.expiry() <= now) {
        wait_for_deadline();
    }
}

template class HttpConnection<PlainStream>;
template class HttpConnection<TlsStream>;

} // namespace server
