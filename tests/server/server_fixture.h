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
#include <vector>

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

// The stores the store tests run against.
enum class Store { sqlite, postgres };
std::string store_name(const ::testing::TestParamInfo<Store>& info);
// How GoogleTest shows the parameter: "sqlite" or "postgres".
void PrintTo(Store store, std::ostream* os);

// The PostgreSQL server of the test command (VH_TEST_POSTGRES_URL); empty outside it.
std::string postgres_url();
inline constexpr std::string_view no_postgres =
    "PostgreSQL cases need VH_TEST_POSTGRES_URL: scripts/test starts a server and sets it";

// Fresh, empty PostgreSQL schemas on the test server, one per database name, dropped at the end:
// url(name) reaches the schema through the connection's search_path.
class PostgresSchemas {
public:
    PostgresSchemas();
    ~PostgresSchemas();
    PostgresSchemas(const PostgresSchemas&) = delete;
    PostgresSchemas& operator=(const PostgresSchemas&) = delete;

    std::string url(std::string_view name);

private:
    std::string prefix_;
    std::vector<std::string> made_;
};

// One database for the store: a SQLite file in `dir`, or a PostgreSQL schema.
class StoreDatabases {
public:
    StoreDatabases(Store store, const TempDir& dir) : store_(store), dir_(dir) {}
    Store store() const { return store_; }
    // The same name gives the same database.
    std::string db(std::string_view name = "scores");

private:
    Store store_;
    const TempDir& dir_;
    std::unique_ptr<PostgresSchemas> schemas_;
};

// A started server on 127.0.0.1 with a free port, stopped at the end of the test.
class ServerTest : public ::testing::Test {
protected:
    void SetUp() override { start(); }
    void start(server::Options options);
    void start() { start(options()); }
    void restart() {
        client_.reset(); // an idle keep-alive connection would make the stop wait for it
        server_.reset();
        start(last_options_);
    }
    // The store the test runs against; the store tests choose by parameter.
    virtual Store store_kind() const { return Store::sqlite; }
    // Options for a database of the test's store.
    server::Options options(std::string_view db_name = "scores");
    Poster& client() { return *client_; }
    server::ScoreServer& server() { return *server_; }
    const TempDir& dir() const { return dir_; }

private:
    TempDir dir_;
    std::unique_ptr<StoreDatabases> databases_;
    server::Options last_options_;
    std::unique_ptr<server::ScoreServer> server_;
    std::unique_ptr<Poster> client_;
};

// A ServerTest run once per store; PostgreSQL cases skip when no server is given.
class StoreServerTest : public ServerTest, public ::testing::WithParamInterface<Store> {
protected:
    void SetUp() override {
        if (GetParam() == Store::postgres && postgres_url().empty()) {
            GTEST_SKIP() << no_postgres;
        }
        ServerTest::SetUp();
    }
    Store store_kind() const override { return GetParam(); }
};

// INSTANTIATE_TEST_SUITE_P(Stores, Suite, all_stores(), store_name);
inline auto all_stores() {
    return ::testing::Values(Store::sqlite, Store::postgres);
}

} // namespace server_test
