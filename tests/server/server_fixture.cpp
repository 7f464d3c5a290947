#include "server_fixture.h"

#include "protocol/commands.h"
#include "server/store/postgres_connection.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <random>
#include <stdexcept>
#include <unistd.h>

namespace server_test {

TempDir::TempDir() {
    // mkdtemp replaces the six X in place, so pattern holds the real path afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "vh-server-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    path_ = pattern;
}

TempDir::~TempDir() {
    // With an error_code, remove_all reports a failed removal without throwing from the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

Poster::Poster(int port) : client_("127.0.0.1", port) {
    client_.set_keep_alive(true);
    client_.set_tcp_nodelay(true);
    client_.set_read_timeout(30);
}

Answer Poster::post_body(const std::string& body) {
    auto res = client_.Post(std::string(protocol::endpoint_path), body,
                            "application/x-www-form-urlencoded");
    return res ? Answer{res->status, res->body} : Answer{};
}

Answer Poster::get(const std::string& path) {
    auto res = client_.Get(path);
    return res ? Answer{res->status, res->body} : Answer{};
}

Answer Poster::check(const std::string& name) {
    return post({{"komut", "verisor"}, {"isim", name}});
}

Answer Poster::board() {
    return post({{"komut", "vericekme"}});
}

Answer Poster::add(const std::string& name, int kid, int score) {
    return post({{"komut", "veriekle"},
                 {"skorum", std::to_string(score)},
                 {"isim", name},
                 {"kid", std::to_string(kid)}});
}

Answer Poster::update(const std::string& name, int kid, int score) {
    return post({{"komut", "veriguncelle"},
                 {"skorum", std::to_string(score)},
                 {"isim", name},
                 {"kid", std::to_string(kid)}});
}

server::Options test_options(const TempDir& dir, std::string_view db_name) {
    server::Options options;
    options.listen_address = "127.0.0.1";
    // Port 0 lets the system choose a free one, so tests running side by side do not collide.
    options.port = 0;
    options.db_path = dir.file(db_name);
    options.threads = 8;
    return options;
}

std::string store_name(const ::testing::TestParamInfo<Store>& info) {
    return info.param == Store::sqlite ? "Sqlite" : "Postgres";
}

void PrintTo(Store store, std::ostream* os) {
    *os << (store == Store::sqlite ? "sqlite" : "postgres");
}

std::string postgres_url() {
    const char* url = std::getenv("VH_TEST_POSTGRES_URL");
    return url != nullptr ? url : "";
}

PostgresSchemas::PostgresSchemas() {
    // Several may live in one test process, each with its own schemas.
    prefix_ =
        "vh_test_" + std::to_string(getpid()) + "_" + std::to_string(std::random_device{}()) + "_";
}

PostgresSchemas::~PostgresSchemas() {
    // Without this check, an object that made no schema would still try to connect, even where no
    // server URL is set.
    if (made_.empty()) {
        return;
    }
    // An exception leaving a destructor would end the process, so it is turned into a test
    // failure.
    try {
        server::PgConnection admin(postgres_url());
        for (const std::string& schema : made_) {
            admin.exec(("DROP SCHEMA IF EXISTS " + schema + " CASCADE").c_str());
        }
    } catch (const std::exception& e) {
        ADD_FAILURE() << "dropping test schemas: " << e.what();
    }
}

std::string PostgresSchemas::url(std::string_view name) {
    std::string schema = prefix_;
    // The name goes unquoted into SQL and into a URL, so anything but letters and digits becomes
    // an underscore: a-b and a_b share one schema.
    for (char c : name) {
        schema += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    // CREATE SCHEMA fails for a name that exists, so a repeated call only builds the URL again.
    if (std::find(made_.begin(), made_.end(), schema) == made_.end()) {
        server::PgConnection admin(postgres_url());
        admin.exec(("CREATE SCHEMA " + schema).c_str());
        made_.push_back(schema);
    }
    const std::string base = postgres_url();
    // %3D is the = of the search_path setting, escaped because it stands inside a URL parameter's
    // value. This parameter comes last, so a caller can append further settings to it.
    return base + (base.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" +
           schema;
}

std::string StoreDatabases::db(std::string_view name) {
    if (store_ == Store::sqlite) {
        return dir_.file(std::string(name) + ".db");
    }
    if (!schemas_) {
        schemas_ = std::make_unique<PostgresSchemas>();
    }
    return schemas_->url(name);
}

server::Options ServerTest::options(std::string_view db_name) {
    // Made on first use, not in the constructor, where the virtual store_kind() would still give
    // the base class's answer.
    if (!databases_) {
        databases_ = std::make_unique<StoreDatabases>(store_kind(), dir_);
    }
    server::Options o = test_options(dir_);
    o.db_path = databases_->db(db_name);
    return o;
}

void ServerTest::start(server::Options options) {
    // Copied before the move below, so that restart() comes back on the same database.
    last_options_ = options;
    server_ = std::make_unique<server::ScoreServer>(std::move(options));
    server_->start();
    client_ = std::make_unique<Poster>(server_->port());
}

} // namespace server_test
