#pragma once

// A bare TCP client for the front's tests: sends exactly the bytes a test writes (malformed,
// partial, pipelined), and reads replies one by one, or notices that the server closed.

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace server_test {

struct RawReply {
    int status = 0;
    std::map<std::string, std::string> headers; // names in lower case
    std::string body;

    // The field's value, empty when it is missing; the name in lower case.
    std::string header(const std::string& name) const {
        const auto found = headers.find(name);
        return found == headers.end() ? std::string() : found->second;
    }
};

class RawClient {
public:
    // Connects to 127.0.0.1:port, from `source` when given (any 127.x.y.z address, so that a
    // test can be several clients); throws std::runtime_error if it cannot.
    explicit RawClient(int port, const char* source = nullptr);
    ~RawClient();
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    // False once the server has closed or reset the connection.
    bool send(std::string_view bytes);
    // The next reply, read within timeout_ms; none on timeout or when the connection ends first.
    std::optional<RawReply> read_reply(int timeout_ms = 10000);
    // True when the server closed the connection (end of stream or reset) within timeout_ms;
    // replies still unread are dropped. 0 only looks.
    bool closed_by_server(int timeout_ms);
    // Whether a reply or anything else has arrived and waits to be read.
    bool has_data();
    void close();

private:
    // Reads what is there within timeout_ms into pending_; false at the end of the stream.
    bool fill(int timeout_ms);

    int fd_ = -1;
    std::string pending_;
    bool ended_ = false;
};

// "POST /gamedata/veri.php" with the body and its length.
std::string post_request(std::string_view body, std::string_view extra_headers = "");

} // namespace server_test
