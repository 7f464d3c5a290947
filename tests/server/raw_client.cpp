#include "raw_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <string>

namespace server_test {

RawClient::RawClient(int port, const char* source) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd_ < 0) {
        throw std::runtime_error("socket failed");
    }
    if (source != nullptr) {
        sockaddr_in from{};
        from.sin_family = AF_INET;
        if (inet_pton(AF_INET, source, &from.sin_addr) != 1 ||
            ::bind(fd_, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0) {
            ::close(fd_);
            throw std::runtime_error(std::string("cannot bind to ") + source);
        }
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd_);
        throw std::runtime_error("connect failed");
    }
    int yes = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
}

RawClient::~RawClient() {
    close();
}

void RawClient::close() {
    if (fd_ >= 0) {
        ::close(fd_);
        // Marks the socket as closed, so the destructor does not close the same number again after
        // an explicit close().
        fd_ = -1;
    }
}

bool RawClient::send(std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL makes a write to a closed connection fail with an error instead of a
        // SIGPIPE that ends the test process. A call may take only part of the bytes; the loop
        // sends the rest.
        const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool RawClient::fill(int timeout_ms) {
    if (ended_) {
        return false;
    }
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, timeout_ms) <= 0) {
        return true; // nothing yet
    }
    char buf[16384];
    const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
    if (n <= 0) {
        ended_ = true;
        return false;
    }
    pending_.append(buf, static_cast<std::size_t>(n));
    return true;
}

std::optional<RawReply> RawClient::read_reply(int timeout_ms) {
    using Clock = std::chrono::steady_clock;
    // One deadline covers head and body, so bytes trickling in do not extend the wait.
    const auto until = Clock::now() + std::chrono::milliseconds(timeout_ms);
    const auto left = [&] {
        return static_cast<int>(std::max<long long>(
            0,
            std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count()));
    };
    std::size_t head_end = std::string::npos;
    while ((head_end = pending_.find("\r\n\r\n")) == std::string::npos) {
        if (!fill(left()) || left() == 0) {
            // The last fill may have completed the head just as the time ran out, so look again
            // before giving up.
            if (pending_.find("\r\n\r\n") == std::string::npos) {
                return std::nullopt;
            }
        }
    }
    RawReply reply;
    const std::string head = pending_.substr(0, head_end);
    std::size_t line_end = head.find("\r\n");
    const std::string status_line = head.substr(0, line_end);
    // "HTTP/1.1 200" is 12 characters long, with the code in the three from index 9.
    if (status_line.size() < 12 || status_line.compare(0, 5, "HTTP/") != 0) {
        return std::nullopt;
    }
    reply.status = std::stoi(status_line.substr(9, 3));
    while (line_end != std::string::npos && line_end < head.size()) {
        const std::size_t start = line_end + 2;
        line_end = head.find("\r\n", start);
        // On the last header line_end is npos; the count is then still far larger than the line,
        // and substr stops at the end of head.
        const std::string line = head.substr(start, line_end - start);
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) {
            continue;
        }
        std::string name = line.substr(0, colon);
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        std::string value = line.substr(colon + 1);
        // A value of nothing but spaces gives npos here and is erased whole.
        value.erase(0, value.find_first_not_of(' '));
        reply.headers[name] = value;
    }
    const auto length = reply.headers.find("content-length");
    const std::size_t body_size = length == reply.headers.end() ? 0 : std::stoul(length->second);
    const std::size_t body_start = head_end + 4;
    while (pending_.size() < body_start + body_size) {
        if (!fill(left()) || left() == 0) {
            if (pending_.size() < body_start + body_size) {
                return std::nullopt;
            }
        }
    }
    reply.body = pending_.substr(body_start, body_size);
    pending_.erase(0, body_start + body_size);
    return reply;
}

bool RawClient::closed_by_server(int timeout_ms) {
    using Clock = std::chrono::steady_clock;
    const auto until = Clock::now() + std::chrono::milliseconds(timeout_ms);
    // The body runs at least once, so a timeout of 0 still looks at the socket.
    do {
        pending_.clear();
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
        if (!fill(static_cast<int>(std::max<long long>(0, left.count())))) {
            return true;
        }
    } while (Clock::now() < until);
    return false;
}

bool RawClient::has_data() {
    if (!pending_.empty()) {
        return true;
    }
    pollfd p{fd_, POLLIN, 0};
    // The end of the stream also makes a socket readable, so a close by the server counts as data
    // here.
    return ::poll(&p, 1, 0) > 0;
}

std::string post_request(std::string_view body, std::string_view extra_headers) {
    return "POST /gamedata/veri.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"
           "Content-Type: application/x-www-form-urlencoded\r\n" +
           std::string(extra_headers) + "Content-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + std::string(body);
}

} // namespace server_test
