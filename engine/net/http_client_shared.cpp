// The transport-independent half of the HTTP client, shared by the libcurl and the browser's
// fetch transports: a request's handle, requests that failed to start, and handing finished
// replies back on the main thread in the pump after they arrived.
#include <exception>
#include <string>

#include "engine/core/log.h"
#include "engine/net/http_client.h"
#include "engine/net/http_exchange.h"

namespace engine {

namespace {

const HttpResponse& not_yet_answered() {
    static const HttpResponse none;
    return none;
}

} // namespace

bool HttpRequest::done() const {
    return exchange_ != nullptr && exchange_->done;
}

const HttpResponse& HttpRequest::response() const {
    return done() ? exchange_->response : not_yet_answered();
}

void HttpClient::fail_at_once(std::weak_ptr<detail::HttpExchange> waiter, std::string error) {
    Finished f;
    f.waiter = std::move(waiter);
    f.response.error = std::move(error);
    failed_to_start_.push_back(std::move(f));
}

void HttpClient::pump() {
    std::vector<Finished> ready;
    ready.swap(finished_);
    collect_finished();
    for (Finished& f : ready)
        deliver(f);
}

void HttpClient::deliver(Finished& f) {
    std::shared_ptr<detail::HttpExchange> exchange = f.waiter.lock();
    if (exchange == nullptr)
        return; // its requester let go: the reply is dropped
    exchange->response = std::move(f.response);
    exchange->done = true;
    // Moved out first: the callback may drop the last handle, and with it the exchange.
    HttpCompletion callback = std::move(exchange->on_complete);
    exchange->on_complete = nullptr;
    if (!callback)
        return;
    try {
        callback(exchange->response);
    } catch (const std::exception& e) {
        if (log_ != nullptr)
            log_->error(std::string("HTTP completion failed: ") + e.what());
    }
}

} // namespace engine
