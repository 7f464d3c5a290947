// A small HTTP(S) server of the tests' own on 127.0.0.1 and a free port: it answers every POST
// the way the test says (including never), and keeps what it received. Also a port that refuses
// connections.
#pragma once

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "protocol/form.h"

namespace net_test {

struct Received {
    std::string path;
    std::string body;
    httplib::Headers headers;
    protocol::Form form; // the body decoded; empty when it does not decode
};

class TestServer {
public:
    using Answer = std::function<void(const Received&, httplib::Response&)>;

    // HTTPS when both PEM files are given.
    explicit TestServer(const std::string& cert_file = "", const std::string& key_file = "") {
        if (cert_file.empty())
            http_ = std::make_unique<httplib::Server>();
        else
            http_ = std::make_unique<httplib::SSLServer>(cert_file.c_str(), key_file.c_str());
        http_->set_keep_alive_timeout(1);
        http_->Post(".*", [this](const httplib::Request& req, httplib::Response& res) {
            handle(req, res);
        });
        port_ = http_->bind_to_any_port("127.0.0.1");
        if (port_ <= 0)
            throw std::runtime_error("test server: no free port");
        thread_ = std::thread([this] { http_->listen_after_bind(); });
        while (!http_->is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~TestServer() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        released_.notify_all(); // hung handlers return, so that stop() can finish
        http_->stop();
        thread_.join();
    }
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    int port() const { return port_; }
    std::string url(bool https = false) const {
        return std::string(https ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) +
               "/gamedata/veri.php";
    }

    void answer(Answer a) {
        std::lock_guard<std::mutex> lock(mutex_);
        answer_ = std::move(a);
    }
    void reply(int status, std::string body) {
        answer([status, body](const Received&, httplib::Response& res) {
            res.status = status;
            res.set_content(body, "text/plain; charset=utf-8");
        });
    }
    // Requests are read but get no reply while the server runs.
    void hang() { hanging_ = true; }

    std::vector<Received> received() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return received_;
    }
    size_t count() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return received_.size();
    }

private:
    void handle(const httplib::Request& req, httplib::Response& res) {
        Received r{req.path, req.body, req.headers, {}};
        if (auto form = protocol::decode_form(req.body))
            r.form = *form;
        Answer a;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            received_.push_back(r);
            if (hanging_) {
                released_.wait(lock, [this] { return stopping_; });
                return;
            }
            a = answer_;
        }
        if (a)
            a(r, res);
    }

    std::unique_ptr<httplib::Server> http_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool stopping_ = false;
    bool hanging_ = false;
    Answer answer_;
    std::vector<Received> received_;
};

// A loopback URL where nothing listens: a port that was bound, then closed.
inline std::string refused_url() {
    int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ::bind(sock, reinterpret_cast<sockaddr*>(&addr), len);
    ::getsockname(sock, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(sock);
    return "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/gamedata/veri.php";
}

} // namespace net_test
