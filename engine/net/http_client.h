// Posting URL-encoded forms over HTTP(S) without ever blocking a frame: libcurl's multi interface,
// pumped once per frame on the main thread, which is also where completions are handed back.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "protocol/form.h"

namespace engine {

class Log;

struct HttpResponse {
    // The whole reply arrived, whatever its status. False for a transport failure and for a body
    // over the size limit; the body is then empty.
    bool ok = false;
    long status = 0; // the HTTP status; 0 when no reply came
    std::string body;
    std::string error; // why it failed, for logs and tests
};

using HttpCompletion = std::function<void(const HttpResponse&)>;

namespace detail {
struct HttpExchange;
}

// The requester's hold on one request. Dropping it before the reply drops the reply; the transfer
// itself goes on (a request that was sent is never withdrawn).
class HttpRequest {
public:
    HttpRequest() = default;
    bool valid() const { return exchange_ != nullptr; }
    bool done() const;
    // The reply once done(); an empty failed response before.
    const HttpResponse& response() const;

private:
    friend class HttpClient;
    explicit HttpRequest(std::shared_ptr<detail::HttpExchange> exchange)
        : exchange_(std::move(exchange)) {}
    std::shared_ptr<detail::HttpExchange> exchange_;
};

struct HttpClientOptions {
    // PEM file of extra trusted certificates instead of the system store; empty: the system store.
    // Peer and host verification stay on either way.
    std::string ca_file;
    // Reply bodies larger than this are not kept: the transfer is aborted and fails.
    size_t max_body_bytes = size_t(1) << 20;
    // A request that has not connected, or not completed, within these many milliseconds fails
    // like a transport error and is handed back as any other failure. 0: no limit.
    long connect_timeout_ms = 10000;
    long timeout_ms = 30000;
};

class HttpClient {
public:
    // `log` receives failures of completion callbacks; may be null.
    explicit HttpClient(Log* log = nullptr, HttpClientOptions options = {});
    // Abandons the transfers in flight without waiting for them (nor for a name lookup).
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // POSTs `fields`, in order, as application/x-www-form-urlencoded to `url` and starts the
    // transfer now. `done` runs once, from a pump in a later frame, unless the handle was dropped.
    // Only http and https URLs are fetched; anything else fails like a transport error.
    HttpRequest post_form(const std::string& url, const protocol::Form& fields,
                          HttpCompletion done = {});

    // Once per frame: moves every transfer on without waiting, and hands back the completions found
    // in the previous pump, so that a reply never arrives in the frame that sent its request.
    void pump();

    // Requests not yet handed back, including those whose handle was dropped.
    size_t in_flight() const {
        return transfers_.size() + finished_.size() + failed_to_start_.size();
    }

private:
    struct Transfer;
    struct Finished {
        std::weak_ptr<detail::HttpExchange> waiter;
        HttpResponse response;
    };
    void fail_at_once(std::weak_ptr<detail::HttpExchange> waiter, std::string error);
    void collect_finished();
    void deliver(Finished& finished);

    Log* log_;
    HttpClientOptions options_;
    void* multi_;                                          // CURLM*, kept out of this header
    std::map<void*, std::unique_ptr<Transfer>> transfers_; // by CURL* easy handle
    std::vector<Finished> finished_;
    // Requests that could not even start; found by the next pump like any other completion.
    std::vector<Finished> failed_to_start_;
};

} // namespace engine
