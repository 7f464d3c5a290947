#pragma once

// A schema of its own on a PostgreSQL server for one benchmark run, dropped at the end, so that
// runs on a shared database never see each other's players.

#include "server/store/postgres_connection.h"

#include <unistd.h>

#include <exception>
#include <iostream>
#include <string>

namespace bench {

class PostgresSchema {
public:
    explicit PostgresSchema(const std::string& url)
        : url_(url), name_("vh_bench_" + std::to_string(getpid())) {
        server::PgConnection(url_).exec(("CREATE SCHEMA " + name_).c_str());
    }
    ~PostgresSchema() {
        try {
            server::PgConnection(url_).exec(("DROP SCHEMA " + name_ + " CASCADE").c_str());
        } catch (const std::exception& e) {
            std::cerr << "dropping " << name_ << ": " << e.what() << '\n';
        }
    }
    PostgresSchema(const PostgresSchema&) = delete;
    PostgresSchema& operator=(const PostgresSchema&) = delete;

    // The server's URL with the schema as its search path.
    std::string url() const {
        return url_ + (url_.find('?') == std::string::npos ? "?" : "&") +
               "options=-csearch_path%3D" + name_;
    }

private:
    std::string url_;
    std::string name_;
};

} // namespace bench
