#pragma once

// What the server tests share: a temporary folder, a server on a free loopback port, and a client
// that posts forms to it.

#include <gtest/gtest.h>

#include "protocol/form.h"
#include "server/score_server.h"

#include <httplib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace server_test {

// A fresh folder under the system's temp folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file(std::string_view name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

struct Answer {
    int status = 0; // 0: no reply
    std::string body;
};

// Posts forms over one keep-alive connection.
class Poster {
public:
    explicit Poster(int port);

    Answer post(const protocol::Form& form) { return post_body(protocol::encode_form(form)); }
    Answer post_body(const std::string& body);
    Answer get(const std::string& path);

    // The common requests of the game.
    Answer check(const std::string& name);
    Answer board();
    Answer add(const std::string& name, int kid, int score = 1);
    Answer update(const std::string& name, int kid, int score);

private:
    httplib::Client client_;
};

server::Options test_options(const TempDir& dir, std::string_view db_name = "scores.db");

// A started server on 127.0.0.1 with a free port, stopped at the end of the test.
class ServerTest : public ::testing::Test {
protected:
    void SetUp() override { start(); }
    void start(server::Options options);
    void start() { start(test_options(dir_)); }
    void restart() {
        client_.reset(); // an idle keep-alive connection would make the stop wait for it
        server_.reset();
        start(last_options_);
    }
    Poster& client() { return *client_; }
    server::ScoreServer& server() { return *server_; }
    const TempDir& dir() const { return dir_; }

private:
    TempDir dir_;
    server::Options last_options_;
    std::unique_ptr<server::ScoreServer> server_;
    std::unique_ptr<Poster> client_;
};

} // namespace server_test
