#pragma once

// A thin owner of one libpq connection, its prepared statements and their results. Data reaches
// the database only as parameters of a prepared statement; fixed SQL text (schema, BEGIN) may be
// run as it is. One thread uses a connection at a time.

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

struct pg_conn;
struct pg_result;

namespace server {

class PostgresError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class PgResult {
public:
    explicit PgResult(pg_result* result) : result_(result) {}
    ~PgResult();
    PgResult(PgResult&& other) noexcept;
    PgResult& operator=(PgResult&&) = delete;
    PgResult(const PgResult&) = delete;
    PgResult& operator=(const PgResult&) = delete;

    int rows() const;
    bool is_null(int row, int column) const;
    std::string text(int row, int column) const;
    std::int64_t integer(int row, int column) const;
    // Rows changed by an INSERT, UPDATE or DELETE.
    std::int64_t affected() const;

private:
    pg_result* result_;
};

// A statement parameter as text; empty is SQL NULL.
using PgParam = std::optional<std::string>;

class PgConnection {
public:
    // Connects; throws PostgresError naming the server (never the password) and the reason.
    explicit PgConnection(const std::string& url);
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    // Runs fixed SQL text that carries no input (several statements may follow each other).
    void exec(const char* sql);
    void prepare(const std::string& name, const std::string& sql);
    PgResult run(const std::string& name, std::span<const PgParam> params);
    // Runs the prepared statement once for each parameter list, sent together in one round
    // trip and committed as one transaction; their results in order. Throws PostgresError, and
    // then nothing of them is stored.
    std::vector<PgResult> run_together(const std::string& name,
                                       std::span<const std::vector<PgParam>> each);

    // False once the connection to the server is lost; such a connection is not reused.
    bool healthy() const;

    // For LISTEN: the socket to wait on, and the payloads of the notifications on `channel`
    // that have arrived. Throws PostgresError when the connection is lost.
    int socket() const;
    std::vector<std::string> notifications(const char* channel);

private:
    pg_conn* conn_ = nullptr;
};

// "host:port/database" of a connection URL's server, for messages.
std::string describe_postgres_url(const std::string& url);

} // namespace server
