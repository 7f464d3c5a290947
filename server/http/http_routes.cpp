#include "server/http/http_routes.h"

#include "server/http/static_files.h"

#include "server/rules/leaderboard_page.h"
#include "server/rules/request.h"

#include "protocol/commands.h"

#include <boost/beast/core/buffers_range.hpp>
#include <boost/beast/http/field.hpp>
#include <boost/beast/http/serializer.hpp>

#include <iostream>
#include <stdexcept>
#include <variant>

namespace server {
namespace {

namespace http = boost::beast::http;

constexpr const char* text_type = "text/plain; charset=utf-8";
// Addresses remembered by each rate limit: some 100 bytes each.
constexpr std::size_t rate_limit_addresses = 65536;

// What "veriguncelle" answers when it registered the name (see commands.cpp).
constexpr std::string_view registered_reply = "eklendi;";

constexpr std::string_view too_many_wrong_kids = "too many wrong kids";

std::string_view path_of(std::string_view target) {
    return target.substr(0, target.find('?'));
}

// The reply as the connection would write it: status line, header and body.
std::string on_wire(HttpResponse& res) {
    http::serializer<false, ReplyBody> serializer{res};
    std::string bytes;
    boost::beast::error_code ec;
    while (!ec && !serializer.is_done()) {
        serializer.next(ec, [&](boost::beast::error_code&, const auto& buffers) {
            for (const auto buffer : boost::beast::buffers_range_ref(buffers)) {
                bytes.append(static_cast<const char*>(buffer.data()), buffer.size());
            }
            serializer.consume(boost::beast::buffer_bytes(buffers));
        });
    }
    if (ec) {
        throw std::runtime_error("cannot serialise a reply: " + ec.message());
    }
    return bytes;
}

} // namespace

HttpResponse text_response(unsigned status, std::string body, unsigned version, bool keep_alive) {
    HttpResponse res{static_cast<http::status>(status), version};
    res.set(http::field::content_type, text_type);
    res.set("X-Content-Type-Options", "nosniff");
    res.body() = std::move(body);
    res.keep_alive(keep_alive);
    res.prepare_payload();
    return res;
}

HttpRoutes::HttpRoutes(const Options& options, Commands& commands, Board& board)
    : commands_(commands), board_(board), limit_loopback_(options.rate_limit_loopback),
      web_dir_(options.web_dir), cors_origin_(options.cors_origin),
      name_checks_(options.name_checks, rate_limit_addresses),
      registrations_(options.registrations, rate_limit_addresses),
      wrong_kids_(options.wrong_kids, rate_limit_addresses),
      board_form_(std::string(protocol::field::command) + "=" +
                  std::string(protocol::command::fetch_board)),
      check_form_(std::string(protocol::field::command) + "=" +
                  std::string(protocol::command::check_name) + "&"),
      text_head_(std::string("HTTP/1.1 200 OK\r\nContent-Type: ") + text_type +
                 "\r\nX-Content-Type-Options: nosniff\r\nContent-Length: "),
      text_tail_(cors_origin_.empty()
                     ? "\r\n\r\n"
                     : "\r\nAccess-Control-Allow-Origin: " + cors_origin_ + "\r\n\r\n") {
    if (!web_dir_.empty()) {
        web_files_ = std::make_unique<WebFiles>(web_dir_);
    }
}

HttpResponse HttpRoutes::answer(const HttpRequest& request, const ClientAddress& client) {
    if (auto refused = refuse_route(request)) {
        return std::move(*refused);
    }
    if (path_of(request.target()) == "/") {
        return page(request);
    }
    if (is_web_path(path_of(request.target()))) {
        return web_file(request);
    }
    return post_command(request, client);
}

std::optional<HttpResponse> HttpRoutes::answer_at_once(const HttpRequest& request,
                                                       const ClientAddress& client) {
    if (auto refused = refuse_route(request)) {
        return refused;
    }
    if (path_of(request.target()) == "/") {
        const auto board = board_.ready();
        return board ? std::optional(page_of(request, *board)) : std::nullopt;
    }
    if (is_web_path(path_of(request.target()))) {
        return std::nullopt; // files are read on a worker, never on an I/O thread
    }
    // The board is the most frequent command and needs no storage between commits. Read as
    // the command would be, so that a malformed one is refused by the command as ever.
    const auto form = protocol::decode_form(request.body());
    const protocol::Field* komut =
        form ? protocol::find_field(*form, protocol::field::command) : nullptr;
    if (komut != nullptr && komut->value == protocol::command::check_name) {
        return known_name(request, client);
    }
    if (komut == nullptr || komut->value != protocol::command::fetch_board ||
        !std::holds_alternative<FetchBoard>(parse_request(request.body()))) {
        return std::nullopt;
    }
    const auto board = board_.ready();
    if (!board) {
        return std::nullopt;
    }
    auto res = text_response(200, board->reply, request.version(), request.keep_alive());
    allow_origin(res);
    return res;
}

std::shared_ptr<const std::string> HttpRoutes::board_on_wire(const HttpRequest& request,
                                                             WireBoard& copy) {
    if (request.version() != 11 || request.method() != http::verb::post ||
        request.body() != board_form_ || request.target() != protocol::endpoint_path) {
        return nullptr;
    }
    if (!copy.board || !board_.still_ready(*copy.board)) {
        auto board = board_.ready();
        if (!board) {
            return nullptr;
        }
        copy = {std::move(board), nullptr, nullptr};
    }
    const bool keep_alive = request.keep_alive();
    auto& bytes = keep_alive ? copy.keep_alive : copy.close;
    if (!bytes) {
        auto res = text_response(200, copy.board->reply, 11, keep_alive);
        allow_origin(res);
        bytes = std::make_shared<const std::string>(on_wire(res));
    }
    return bytes;
}

HttpRoutes::NameCheck HttpRoutes::name_on_wire(const HttpRequest& request,
                                               const ClientAddress& client) {
    if (request.version() != 11 || request.method() != http::verb::post ||
        !request.body().starts_with(check_form_) || request.target() != protocol::endpoint_path ||
        !request.keep_alive()) {
        return {};
    }
    Request parsed = parse_request(request.body());
    auto* check = std::get_if<CheckName>(&parsed);
    if (check == nullptr) {
        return {}; // refused by the command as ever
    }
    if (const int wait = name_check_wait(client); wait > 0) {
        auto res = command_response(request, too_many(wait));
        return {std::make_shared<const std::string>(on_wire(res)), std::nullopt};
    }
    std::string body;
    if (!commands_.append_known_name(check->name.key, body)) {
        return {nullptr, std::move(*check)};
    }
    body += ';';
    const std::string length = std::to_string(body.size());
    auto bytes = std::make_shared<std::string>();
    bytes->reserve(text_head_.size() + length.size() + text_tail_.size() + body.size());
    *bytes += text_head_;
    *bytes += length;
    *bytes += text_tail_;
    *bytes += body;
    return {std::move(bytes), std::nullopt};
}

HttpResponse HttpRoutes::look_up_name(const CheckName& check) {
    return command_response(11, true, stored([&] { return commands_(check); }));
}

std::optional<HttpResponse> HttpRoutes::refuse_route(const HttpRequest& request) {
    const std::string_view path = path_of(request.target());
    const bool keep = request.keep_alive();
    if (path == protocol::endpoint_path) {
        if (request.method() == http::verb::post) {
            return std::nullopt;
        }
        auto res = text_response(405, "use POST", request.version(), keep);
        res.set(http::field::allow, "POST");
        return res;
    }
    if (is_web_path(path)) {
        if (request.method() == http::verb::get || request.method() == http::verb::head) {
            return std::nullopt;
        }
        auto res = text_response(405, "use GET", request.version(), keep);
        res.set(http::field::allow, "GET, HEAD");
        return res;
    }
    if (path == "/") {
        if (request.method() == http::verb::get) {
            return std::nullopt;
        }
        auto res = text_response(405, "use GET", request.version(), keep);
        res.set(http::field::allow, "GET");
        return res;
    }
    return text_response(404, "not found", request.version(), keep);
}

// A name found registered before needs no storage: it never changes hands. The name check's
// rate limit applies as on a worker.
std::optional<HttpResponse> HttpRoutes::known_name(const HttpRequest& request,
                                                   const ClientAddress& client) {
    const Request parsed = parse_request(request.body());
    const auto* check = std::get_if<CheckName>(&parsed);
    auto known = check != nullptr ? commands_.known_name(*check) : std::nullopt;
    if (!known) {
        return std::nullopt;
    }
    const int wait = name_check_wait(client);
    return command_response(request, wait > 0 ? too_many(wait) : Limited{std::move(*known)});
}

template <class Command> HttpRoutes::Limited HttpRoutes::stored(Command command) {
    try {
        return Limited{command()};
    } catch (const std::exception& e) {
        std::cerr << "voxelhammer-server: request failed: " << e.what() << '\n';
        return {{500, "storage error"}};
    }
}

HttpResponse HttpRoutes::post_command(const HttpRequest& request, const ClientAddress& client) {
    return command_response(request,
                            stored([&] { return limited_command(request.body(), client); }));
}

HttpResponse HttpRoutes::command_response(const HttpRequest& request, Limited answer) const {
    return command_response(request.version(), request.keep_alive(), std::move(answer));
}

HttpResponse HttpRoutes::command_response(unsigned version, bool keep_alive, Limited answer) const {
    auto res = text_response(static_cast<unsigned>(answer.reply.status),
                             std::move(answer.reply.body), version, keep_alive);
    if (answer.retry_after > 0) {
        res.set(http::field::retry_after, std::to_string(answer.retry_after));
    }
    allow_origin(res);
    return res;
}

bool HttpRoutes::is_web_path(std::string_view path) const {
    if (web_dir_.empty() || path.substr(0, web_mount.size()) != web_mount) {
        return false;
    }
    return path.size() == web_mount.size() || path[web_mount.size()] == '/';
}

// The path is taken as sent, without percent-decoding: the built game's files need no escapes,
// and an escaped "%2e%2e" is then a name no file has, never a step out of the folder.
HttpResponse HttpRoutes::web_file(const HttpRequest& request) {
    WebRequest asked;
    asked.path = path_of(request.target());
    asked.accept_encoding = request[http::field::accept_encoding];
    asked.if_none_match = request[http::field::if_none_match];
    asked.head = request.method() == http::verb::head;
    asked.version = request.version();
    asked.keep_alive = request.keep_alive();
    return web_files_->answer(asked);
}

void HttpRoutes::allow_origin(HttpResponse& res) const {
    if (!cors_origin_.empty()) {
        res.set(http::field::access_control_allow_origin, cors_origin_);
    }
}

HttpRoutes::Limited HttpRoutes::limited_command(const std::string& body,
                                                const ClientAddress& client) {
    const bool rate_limited = !client.loopback || limit_loopback_;
    const auto form = protocol::decode_form(body);
    const protocol::Field* komut =
        form ? protocol::find_field(*form, protocol::field::command) : nullptr;
    if (komut == nullptr) {
        return {run_command(body)}; // refused as malformed by the command itself
    }
    if (komut->value == protocol::command::update_score) {
        return update_score(body, *form, client, rate_limited);
    }
    if (!rate_limited) {
        return {run_command(body)};
    }
    if (komut->value == protocol::command::check_name) {
        const int wait = name_check_wait(client);
        return wait > 0 ? too_many(wait) : Limited{run_command(body)};
    }
    if (komut->value == protocol::command::add_record) {
        const int wait = registrations_.take(client);
        return wait > 0 ? too_many(wait) : Limited{run_command(body)};
    }
    return {run_command(body)};
}

// Only a write with a kid can guess one; the console's writes without one touch only names
// registered without one. Loopback clients are exempt as from the rate limits, unless asked.
HttpRoutes::Limited HttpRoutes::update_score(const std::string& body, const protocol::Form& form,
                                             const ClientAddress& client, bool rate_limited) {
    const Request request = parse_request(body);
    const auto* update = std::get_if<UpdateScore>(&request);
    if (!rate_limited || update == nullptr || !update->player_number) {
        return registration_limited_update(body, form, client, rate_limited);
    }
    const std::string& key = update->name.key;
    const ClientAddress* from = &client;
    if (const int wait = wrong_kids_.wait_before(key, from)) {
        return {{429, std::string(too_many_wrong_kids)}, wait};
    }
    Limited answer;
    try {
        answer = registration_limited_update(body, form, client, rate_limited);
    } catch (...) {
        wrong_kids_.finished(key, from); // a storage failure tells nothing of the kid
        throw;
    }
    if (answer.reply.status != 403 || answer.reply.body != another_kids_name) {
        wrong_kids_.finished(key, from);
        return answer;
    }
    const auto failure = wrong_kids_.failed(key, from);
    if (failure.name_locked_now) {
        // Once per lock, however many guesses it holds back.
        std::cerr << "voxelhammer-server: " << failure.name_failures
                  << " writes with a wrong kid for isim \"" << update->name.text << "\" (last from "
                  << describe(client) << "); wrong kids refused for " << failure.retry_after
                  << " s\n";
    }
    if (failure.retry_after > 0) {
        return {{429, std::string(too_many_wrong_kids)}, failure.retry_after};
    }
    return answer;
}

HttpRoutes::Limited HttpRoutes::registration_limited_update(const std::string& body,
                                                            const protocol::Form& form,
                                                            const ClientAddress& client,
                                                            bool rate_limited) {
    if (!rate_limited || !registrations_.enabled()) {
        return {run_command(body)};
    }
    // Whether it registers is only known after the store has answered: take a token and
    // give it back if the name was already registered. Without a token, a name that is
    // already registered may still have its score set; a free one is refused.
    const int wait = registrations_.take(client);
    if (wait == 0) {
        Reply reply = run_command(body);
        if (reply.status != 200 || reply.body != registered_reply) {
            registrations_.give_back(client);
        }
        return {std::move(reply)};
    }
    const protocol::Field* name = protocol::find_field(form, protocol::field::name);
    if (name != nullptr && name_is_free(*name)) {
        return too_many(wait);
    }
    return {run_command(body)};
}

int HttpRoutes::name_check_wait(const ClientAddress& client) {
    if ((client.loopback && !limit_loopback_) || !name_checks_.enabled()) {
        return 0;
    }
    return name_checks_.take(client);
}

// Asked the way a client would ask, so that the name's rules and key are the commands' own.
bool HttpRoutes::name_is_free(const protocol::Field& name) {
    const Reply found = commands_.handle(protocol::encode_form(
        {{std::string(protocol::field::command), std::string(protocol::command::check_name)},
         {std::string(protocol::field::name), name.value}}));
    return found.status == 200 && found.body == std::string(protocol::name_free) + ";";
}

Reply HttpRoutes::run_command(const std::string& body) {
    return commands_.handle(body);
}

HttpResponse HttpRoutes::page(const HttpRequest& request) {
    try {
        return page_of(request, *board_.current());
    } catch (const std::exception& e) {
        std::cerr << "voxelhammer-server: page failed: " << e.what() << '\n';
        return text_response(500, "storage error", request.version(), request.keep_alive());
    }
}

HttpResponse HttpRoutes::page_of(const HttpRequest& request, const BoardSnapshot& board) {
    HttpResponse res{http::status::ok, request.version()};
    res.set(http::field::content_type, "text/html; charset=utf-8");
    res.set("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'");
    res.set("X-Content-Type-Options", "nosniff");
    res.body() = leaderboard_page(board.lines);
    res.keep_alive(request.keep_alive());
    res.prepare_payload();
    return res;
}

} // namespace server
