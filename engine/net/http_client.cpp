// The libcurl side of HttpClient. Everything here runs on the main thread: curl_multi_perform only
// does the work that is ready, so no call waits on the network.
#include "engine/net/http_client.h"
#include "engine/net/http_exchange.h"

#include <curl/curl.h>
#include <exception>

#include "engine/core/log.h"

namespace engine {

struct HttpClient::Transfer {
    CURL* easy = nullptr;
    std::string post_body; // must outlive the transfer: curl reads it in place
    std::string body;
    size_t max_body = 0;
    bool too_large = false;
    char error[CURL_ERROR_SIZE] = {};
    std::weak_ptr<detail::HttpExchange> waiter;

    ~Transfer() {
        if (easy != nullptr)
            curl_easy_cleanup(easy);
    }

    void configure(const std::string& url, const HttpClientOptions& options) {
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // A POSTFIELDS body goes out as application/x-www-form-urlencoded; no header is added.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, post_body.c_str());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(post_body.size()));
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::on_body);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, error);
        // A body announced as too large fails before it is read; one that grows too large while
        // it arrives is stopped by on_body.
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(options.max_body_bytes));
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!options.ca_file.empty())
            curl_easy_setopt(easy, CURLOPT_CAINFO, options.ca_file.c_str());
        // A server that accepts and never answers must not hold a request (and a socket) for
        // ever: past either limit the transfer ends as a failure.
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, options.connect_timeout_ms);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, options.timeout_ms);
        // Cleaning up must not wait for a name lookup still running in its thread.
        curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
    }

    static size_t on_body(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        size_t bytes = size * count;
        if (t->body.size() + bytes > t->max_body) {
            t->too_large = true;
            t->body.clear();
            return 0; // anything but `bytes` aborts the transfer
        }
        t->body.append(data, bytes);
        return bytes;
    }
};

namespace {

CURLM* as_multi(void* m) {
    return static_cast<CURLM*>(m);
}

std::string failure_text(CURLcode code, const char* detail) {
    std::string text = curl_easy_strerror(code);
    if (detail != nullptr && *detail != '\0')
        text += std::string(": ") + detail;
    return text;
}

} // namespace

HttpClient::HttpClient(Log* log, HttpClientOptions options)
    : log_(log), options_(std::move(options)) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
}

HttpClient::~HttpClient() {
    for (auto& [easy, transfer] : transfers_)
        curl_multi_remove_handle(as_multi(multi_), easy);
    transfers_.clear();
    if (multi_ != nullptr)
        curl_multi_cleanup(as_multi(multi_));
    curl_global_cleanup();
}

HttpRequest HttpClient::post_form(const std::string& url, const protocol::Form& fields,
                                  HttpCompletion done) {
    auto exchange = std::make_shared<detail::HttpExchange>();
    exchange->on_complete = std::move(done);
    HttpRequest request(exchange);

    auto transfer = std::make_unique<Transfer>();
    transfer->post_body = protocol::encode_form(fields);
    transfer->max_body = options_.max_body_bytes;
    transfer->waiter = exchange;
    transfer->easy = curl_easy_init();
    if (multi_ == nullptr || transfer->easy == nullptr) {
        fail_at_once(exchange, "the HTTP client could not be set up");
        return request;
    }
    transfer->configure(url, options_);
    if (curl_multi_add_handle(as_multi(multi_), transfer->easy) != CURLM_OK) {
        fail_at_once(exchange, "the request could not be started");
        return request;
    }
    void* key = transfer->easy;
    transfers_.emplace(key, std::move(transfer));
    // Sends now: the connection starts in this call, the rest follows in later pumps.
    int running = 0;
    curl_multi_perform(as_multi(multi_), &running);
    return request;
}

void HttpClient::collect_finished() {
    for (Finished& f : failed_to_start_)
        finished_.push_back(std::move(f));
    failed_to_start_.clear();
    if (multi_ == nullptr)
        return;
    int running = 0;
    curl_multi_perform(as_multi(multi_), &running);
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(as_multi(multi_), &queued)) {
        if (msg->msg != CURLMSG_DONE)
            continue;
        auto it = transfers_.find(msg->easy_handle);
        if (it == transfers_.end())
            continue;
        std::unique_ptr<Transfer> t = std::move(it->second);
        transfers_.erase(it);
        CURLcode code = msg->data.result; // read before the handle goes
        curl_multi_remove_handle(as_multi(multi_), t->easy);

        Finished f;
        f.waiter = t->waiter;
        curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &f.response.status);
        if (code == CURLE_OK) {
            f.response.ok = true;
            f.response.body = std::move(t->body);
        } else if (t->too_large || code == CURLE_FILESIZE_EXCEEDED) {
            f.response.error =
                "reply body over " + std::to_string(options_.max_body_bytes) + " bytes";
        } else {
            f.response.error = failure_text(code, t->error);
        }
        finished_.push_back(std::move(f));
    }
}

} // namespace engine
