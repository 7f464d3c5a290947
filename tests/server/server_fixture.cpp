#include "server_fixture.h"

#include "protocol/commands.h"

#include <cstdlib>
#include <stdexcept>

namespace server_test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vh-server-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    path_ = pattern;
}

TempDir::~TempDir() {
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
    options.port = 0;
    options.db_path = dir.file(db_name);
    options.threads = 8;
    return options;
}

void ServerTest::start(server::Options options) {
    last_options_ = options;
    server_ = std::make_unique<server::ScoreServer>(std::move(options));
    server_->start();
    client_ = std::make_unique<Poster>(server_->port());
}

} // namespace server_test
