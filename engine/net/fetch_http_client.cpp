// The browser's side of HttpClient: each request is a fetch by the page (emscripten_fetch). The
// browser completes it between frames, on the main thread; pump() hands it back a frame later,
// as the libcurl side does, so a reply never arrives in the frame that sent its request.
// The header's libcurl handle (multi_) has no use here; clang would call it unused.
#pragma clang diagnostic ignored "-Wunused-private-field"
#include "engine/net/http_client.h"
#include "engine/net/http_exchange.h"

#include <cstring>
#include <emscripten/fetch.h>
#include <exception>

#include "engine/core/log.h"

namespace engine {

namespace {

bool fetchable(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

} // namespace

struct HttpClient::Transfer {
    std::string post_body;
    std::weak_ptr<detail::HttpExchange> waiter;
    emscripten_fetch_t* fetch = nullptr;
    bool arrived = false;
    HttpResponse response; // filled when it arrived

    ~Transfer() {
        if (fetch != nullptr)
            emscripten_fetch_close(fetch); // aborts one still under way; its callbacks never run
    }

    // Both outcomes end here. The browser gives a reply of any status as onerror unless it is
    // 2xx; a status of 0 means no reply came (network failure, refused by CORS).
    static void on_done(emscripten_fetch_t* f) {
        auto* t = static_cast<Transfer*>(f->userData);
        t->arrived = true;
        t->response.status = long(f->status);
        if (f->status == 0) {
            t->response.error = std::string("no reply: ") + f->statusText;
            return;
        }
        t->response.ok = true;
        t->response.body.assign(f->data, size_t(f->numBytes));
    }
};

HttpClient::HttpClient(Log* log, HttpClientOptions options)
    : log_(log), options_(std::move(options)), multi_(nullptr) {}

HttpClient::~HttpClient() = default;

HttpRequest HttpClient::post_form(const std::string& url, const protocol::Form& fields,
                                  HttpCompletion done) {
    auto exchange = std::make_shared<detail::HttpExchange>();
    exchange->on_complete = std::move(done);
    HttpRequest request(exchange);
    if (!fetchable(url)) {
        fail_at_once(exchange, "only http and https URLs are fetched: " + url);
        return request;
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->post_body = protocol::encode_form(fields);
    transfer->waiter = exchange;

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "POST");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    // A form is a "simple" cross-origin request: no preflight, only the reply's CORS header.
    static const char* const kHeaders[] = {"Content-Type", "application/x-www-form-urlencoded",
                                           nullptr};
    attr.requestHeaders = kHeaders;
    attr.requestData = transfer->post_body.data();
    attr.requestDataSize = transfer->post_body.size();
    // The browser has no separate limit for connecting: the whole exchange's limit covers it.
    // A request past it ends as onerror with status 0, a failure like any other.
    attr.timeoutMSecs = options_.timeout_ms > 0 ? unsigned(options_.timeout_ms) : 0;
    attr.userData = transfer.get();
    attr.onsuccess = &Transfer::on_done;
    attr.onerror = &Transfer::on_done;
    transfer->fetch = emscripten_fetch(&attr, url.c_str());
    if (transfer->fetch == nullptr) {
        fail_at_once(exchange, "the request could not be started");
        return request;
    }
    void* key = transfer->fetch;
    transfers_.emplace(key, std::move(transfer));
    return request;
}

void HttpClient::collect_finished() {
    for (Finished& f : failed_to_start_)
        finished_.push_back(std::move(f));
    failed_to_start_.clear();
    for (auto it = transfers_.begin(); it != transfers_.end();) {
        Transfer& t = *it->second;
        if (!t.arrived) {
            ++it;
            continue;
        }
        Finished f;
        f.waiter = t.waiter;
        f.response = std::move(t.response);
        if (f.response.body.size() > options_.max_body_bytes) {
            f.response = HttpResponse{};
            f.response.error =
                "reply body over " + std::to_string(options_.max_body_bytes) + " bytes";
        }
        finished_.push_back(std::move(f));
        it = transfers_.erase(it);
    }
}

} // namespace engine
