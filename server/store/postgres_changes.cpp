// LISTEN and NOTIFY between the servers of one PostgreSQL database.

#include "server/store/postgres_changes.h"

#include "server/store/postgres_connection.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <iostream>
#include <memory>
#include <random>

namespace server {
namespace {

// One channel for every schema of the database; the payload says whose players changed
// ("schema token"), so servers of other schemas ignore it and a server its own.
constexpr const char* channel = "voxelhammer_players";
constexpr const char* channel_sql = "LISTEN voxelhammer_players";
constexpr const char* notify_sql =
    "SELECT pg_notify('voxelhammer_players', current_schema() || ' ' || $1)";
constexpr const char* schema_sql = "SELECT current_schema()";

// A change the listener missed (a server killed between its commit and its notification) is
// picked up within this time anyway.
constexpr int refresh_ms = 1000;
constexpr int reconnect_ms = 500;

std::string random_token() {
    std::random_device device;
    return std::to_string(device()) + std::to_string(device());
}

} // namespace

PostgresChanges::PostgresChanges(std::string url)
    : url_(std::move(url)), token_(random_token()), wake_fd_(eventfd(0, EFD_CLOEXEC)) {
    if (wake_fd_ < 0) {
        throw PostgresError("cannot make an eventfd for the board's notifications");
    }
    std::unique_ptr<PgConnection> first;
    try {
        first = listening_connection();
    } catch (...) {
        ::close(wake_fd_);
        throw;
    }
    listening_ = true;
    listener_ = std::thread([this, conn = std::move(first)]() mutable { listen(std::move(conn)); });
    notifier_ = std::thread([this] { notify(); });
}

std::unique_ptr<PgConnection> PostgresChanges::listening_connection() {
    auto conn = std::make_unique<PgConnection>(url_);
    conn->exec(channel_sql);
    conn->prepare("schema", schema_sql);
    schema_ = conn->run("schema", {}).text(0, 0);
    return conn;
}

PostgresChanges::~PostgresChanges() {
    stopping_ = true;
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto n = ::write(wake_fd_, &one, sizeof one);
    {
        std::lock_guard lock(mutex_);
        changed_.notify_all();
    }
    listener_.join();
    if (notifier_.joinable()) {
        notifier_.join();
    }
    ::close(wake_fd_);
}

void PostgresChanges::committed() {
    count_.fetch_add(1);
    std::lock_guard lock(mutex_);
    pending_ = true;
    changed_.notify_one();
}

std::optional<std::uint64_t> PostgresChanges::count() const {
    if (!listening_.load()) {
        return std::nullopt;
    }
    return count_.load();
}

bool PostgresChanges::pause(int ms) {
    pollfd p{wake_fd_, POLLIN, 0};
    ::poll(&p, 1, ms);
    return stopping_.load();
}

void PostgresChanges::listen(std::unique_ptr<PgConnection> conn) {
    while (!stopping_) {
        try {
            if (!conn) {
                // LISTEN holds for one session: changes may have come while there was none.
                conn = listening_connection();
                count_.fetch_add(1);
                listening_ = true;
                std::cerr << "voxelhammer-server: board notifications are back\n";
            }
            hear(*conn);
        } catch (const std::exception& e) {
            if (listening_.exchange(false)) {
                std::cerr << "voxelhammer-server: board notifications stopped, every board is "
                             "read afresh until they are back: "
                          << e.what() << '\n';
            }
            conn.reset();
            if (pause(reconnect_ms)) {
                return;
            }
        }
    }
}

void PostgresChanges::hear(PgConnection& conn) {
    const std::string ours = schema_ + " " + token_;
    while (!stopping_) {
        std::array<pollfd, 2> waits{pollfd{conn.socket(), POLLIN, 0}, pollfd{wake_fd_, POLLIN, 0}};
        if (::poll(waits.data(), waits.size(), refresh_ms) == 0) {
            count_.fetch_add(1);
            continue;
        }
        for (const std::string& payload : conn.notifications(channel)) {
            // Our own were counted at the commit; other schemas' players are not ours.
            if (payload != ours && payload.rfind(schema_ + " ", 0) == 0) {
                count_.fetch_add(1);
            }
        }
    }
}

void PostgresChanges::notify() {
    std::unique_ptr<PgConnection> conn;
    while (true) {
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return pending_ || stopping_; });
            if (stopping_) {
                return;
            }
            pending_ = false;
        }
        try {
            if (!conn) {
                conn = std::make_unique<PgConnection>(url_);
                conn->prepare("notify", notify_sql);
            }
            const std::array<PgParam, 1> params{token_};
            conn->run("notify", params);
        } catch (const std::exception& e) {
            // The others' boards stay as they are until the next notification or refresh.
            std::cerr << "voxelhammer-server: cannot tell the other servers of a change: "
                      << e.what() << '\n';
            conn.reset();
            std::unique_lock lock(mutex_);
            pending_ = true;
            if (changed_.wait_for(lock, std::chrono::milliseconds(reconnect_ms),
                                  [this] { return stopping_.load(); })) {
                return;
            }
        }
    }
}

} // namespace server
