// libpq behind the few calls the PostgreSQL store makes.

#include "server/store/postgres_connection.h"

#include <libpq-fe.h>

#include <cstring>
#include <utility>
#include <vector>

namespace server {
namespace {

// libpq's messages end in a newline and may span lines, indented; one line reads better in a log.
std::string one_line(const char* message) {
    std::string out;
    bool gap = false;
    for (const char* c = message != nullptr ? message : ""; *c != '\0'; ++c) {
        if (*c == ' ' || *c == '\n' || *c == '\r' || *c == '\t') {
            gap = !out.empty();
            continue;
        }
        if (gap) {
            out += ' ';
            gap = false;
        }
        out += *c;
    }
    return out;
}

// Frees the result and throws when it is an error; otherwise the caller keeps it.
void check(PGresult* result, const std::string& doing) {
    const ExecStatusType status = PQresultStatus(result);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
        return;
    }
    const std::string what = doing + ": " + one_line(PQresultErrorMessage(result));
    PQclear(result);
    throw PostgresError(what);
}

// Notices ("already exists, skipping") are for people at a console, not for the server's log.
void drop_notice(void*, const char*) {}

} // namespace

PgResult::~PgResult() {
    PQclear(result_);
}

PgResult::PgResult(PgResult&& other) noexcept : result_(std::exchange(other.result_, nullptr)) {}

int PgResult::rows() const {
    return PQntuples(result_);
}

bool PgResult::is_null(int row, int column) const {
    return PQgetisnull(result_, row, column) == 1;
}

std::string PgResult::text(int row, int column) const {
    return std::string(PQgetvalue(result_, row, column),
                       static_cast<std::size_t>(PQgetlength(result_, row, column)));
}

std::int64_t PgResult::integer(int row, int column) const {
    return std::stoll(text(row, column));
}

std::int64_t PgResult::affected() const {
    const char* count = PQcmdTuples(result_);
    return count != nullptr && *count != '\0' ? std::stoll(count) : 0;
}

PgConnection::PgConnection(const std::string& url) : conn_(PQconnectdb(url.c_str())) {
    if (conn_ == nullptr) {
        throw PostgresError("cannot connect to PostgreSQL: out of memory");
    }
    if (PQstatus(conn_) != CONNECTION_OK) {
        const std::string what = "cannot connect to PostgreSQL at " + describe_postgres_url(url) +
                                 ": " + one_line(PQerrorMessage(conn_));
        PQfinish(conn_);
        conn_ = nullptr;
        throw PostgresError(what);
    }
    PQsetNoticeProcessor(conn_, drop_notice, nullptr);
}

PgConnection::~PgConnection() {
    PQfinish(conn_);
}

void PgConnection::exec(const char* sql) {
    PGresult* result = PQexec(conn_, sql);
    check(result, sql);
    PQclear(result);
}

void PgConnection::prepare(const std::string& name, const std::string& sql) {
    PGresult* result = PQprepare(conn_, name.c_str(), sql.c_str(), 0, nullptr);
    check(result, "prepare " + name);
    PQclear(result);
}

PgResult PgConnection::run(const std::string& name, std::span<const PgParam> params) {
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const PgParam& p : params) {
        values.push_back(p ? p->c_str() : nullptr);
    }
    PGresult* result = PQexecPrepared(conn_, name.c_str(), static_cast<int>(values.size()),
                                      values.data(), nullptr, nullptr, 0);
    check(result, name);
    return PgResult(result);
}

namespace {

std::vector<const char*> values_of(std::span<const PgParam> params) {
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const PgParam& p : params) {
        values.push_back(p ? p->c_str() : nullptr);
    }
    return values;
}

} // namespace

// Pipeline mode: the statements up to the sync are one implicit transaction, committed at the
// sync, and an error in any of them rolls back all. The results are read to the sync whatever
// happens, so the connection is left idle or found broken.
std::vector<PgResult> PgConnection::run_together(const std::string& name,
                                                 std::span<const std::vector<PgParam>> each) {
    const auto lost = [&](const char* doing) {
        return PostgresError(name + ": " + doing + ": " + one_line(PQerrorMessage(conn_)));
    };
    if (PQenterPipelineMode(conn_) != 1) {
        throw lost("cannot enter pipeline mode");
    }
    bool sent = true;
    for (const auto& params : each) {
        const auto values = values_of(params);
        sent = sent && PQsendQueryPrepared(conn_, name.c_str(), static_cast<int>(values.size()),
                                           values.data(), nullptr, nullptr, 0) == 1;
    }
    if (!sent || PQpipelineSync(conn_) != 1) {
        throw lost("cannot send"); // left in the pipeline: not healthy, so not reused
    }
    std::vector<PgResult> results;
    std::string failure;
    // Each statement's result is followed by a null; the sync's own result ends the pipeline.
    for (;;) {
        PGresult* result = PQgetResult(conn_);
        if (result == nullptr) {
            if (PQstatus(conn_) != CONNECTION_OK) {
                failure = failure.empty() ? name + ": lost the connection" : failure;
                break;
            }
            continue;
        }
        const ExecStatusType status = PQresultStatus(result);
        if (status == PGRES_PIPELINE_SYNC) {
            PQclear(result);
            break;
        }
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
            results.emplace_back(result);
            continue;
        }
        if (failure.empty() && status != PGRES_PIPELINE_ABORTED) {
            failure = name + ": " + one_line(PQresultErrorMessage(result));
        }
        PQclear(result);
    }
    if (PQexitPipelineMode(conn_) != 1 && failure.empty()) {
        failure = name + ": cannot leave pipeline mode: " + one_line(PQerrorMessage(conn_));
    }
    if (!failure.empty()) {
        throw PostgresError(failure);
    }
    if (results.size() != each.size()) {
        throw PostgresError(name + ": " + std::to_string(results.size()) + " results for " +
                            std::to_string(each.size()) + " statements");
    }
    return results;
}

int PgConnection::socket() const {
    return PQsocket(conn_);
}

std::vector<std::string> PgConnection::notifications(const char* channel) {
    if (PQconsumeInput(conn_) == 0 || PQstatus(conn_) != CONNECTION_OK) {
        throw PostgresError("lost the connection: " + one_line(PQerrorMessage(conn_)));
    }
    std::vector<std::string> payloads;
    while (PGnotify* n = PQnotifies(conn_)) {
        if (std::strcmp(n->relname, channel) == 0) {
            payloads.emplace_back(n->extra);
        }
        PQfreemem(n);
    }
    return payloads;
}

bool PgConnection::healthy() const {
    return PQstatus(conn_) == CONNECTION_OK && PQtransactionStatus(conn_) == PQTRANS_IDLE;
}

std::string describe_postgres_url(const std::string& url) {
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(url.c_str(), &error);
    if (options == nullptr) {
        std::string what = "an unreadable URL (" + one_line(error) + ")";
        PQfreemem(error);
        return what;
    }
    std::string host = "localhost";
    std::string port = "5432";
    std::string db;
    for (PQconninfoOption* o = options; o->keyword != nullptr; ++o) {
        if (o->val == nullptr) {
            continue;
        }
        const std::string keyword = o->keyword;
        if (keyword == "host" || keyword == "hostaddr") {
            host = o->val;
        } else if (keyword == "port") {
            port = o->val;
        } else if (keyword == "dbname") {
            db = o->val;
        }
    }
    PQconninfoFree(options);
    return host + ":" + port + (db.empty() ? "" : "/" + db);
}

} // namespace server
