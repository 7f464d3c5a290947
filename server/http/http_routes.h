#pragma once

// What a whole request is answered: "/gamedata/veri.php" runs the commands, "/" shows the page,
// and the per-address rate limits are applied first. Runs on a worker thread and may block on
// storage.

#include "server/http/client_address.h"
#include "server/http/ownership_limiter.h"
#include "server/http/rate_limiter.h"
#include "server/http/reply_body.h"
#include "server/http/web_files.h"
#include "server/options.h"
#include "server/rules/board.h"
#include "server/rules/score_commands.h"

#include "protocol/form.h"

#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

#include <memory>
#include <optional>
#include <string>

namespace server {

using HttpRequest = boost::beast::http::request<boost::beast::http::string_body>;
// Replies are text made for them, or a web file from the shared cache or from disk.
using HttpResponse = boost::beast::http::response<ReplyBody>;

// A text/plain reply with its length set.
HttpResponse text_response(unsigned status, std::string body, unsigned version, bool keep_alive);

// An I/O thread's copy of the board command's reply as it goes on the wire, made once per board:
// while the board stands, a board request costs a check without a lock and one write.
struct WireBoard {
    std::shared_ptr<const BoardSnapshot> board;
    std::shared_ptr<const std::string> keep_alive; // HTTP/1.1 replies, status line to body
    std::shared_ptr<const std::string> close;
};

class HttpRoutes {
public:
    HttpRoutes(const Options& options, Commands& commands, Board& board);

    // On a worker: may read and write storage.
    HttpResponse answer(const HttpRequest& request, const ClientAddress& client);
    // On an I/O thread: the answer when it needs no storage (a refusal, or the board or page
    // while no commit has come since the board was read), otherwise none. Never blocks.
    // A "verisor" of a name found registered before is answered here too, after the client's
    // rate limit.
    std::optional<HttpResponse> answer_at_once(const HttpRequest& request,
                                               const ClientAddress& client);
    // On an I/O thread: the whole reply of a plain HTTP/1.1 board command while the board needs
    // no reading, from `copy` (the thread's own, made again when the board has changed);
    // otherwise none, and the request is answered as any other.
    std::shared_ptr<const std::string> board_on_wire(const HttpRequest& request, WireBoard& copy);
    // On an I/O thread: a plain HTTP/1.1 keep-alive "verisor", read once. The whole reply of a
    // name in memory, or the 429 of the client's rate limit, as bytes; any other valid name as
    // the lookup a worker makes (look_up_name), its rate limit taken. Neither for any other
    // request, which is answered as any other.
    struct NameCheck {
        std::shared_ptr<const std::string> bytes;
        std::optional<CheckName> lookup;
    };
    NameCheck name_on_wire(const HttpRequest& request, const ClientAddress& client);
    // On a worker: the reply of a name check that name_on_wire left for the store, as it would
    // have been to the same HTTP/1.1 keep-alive request.
    HttpResponse look_up_name(const CheckName& check);

private:
    HttpResponse post_command(const HttpRequest& request, const ClientAddress& client);
    struct Limited {
        Reply reply;
        int retry_after = 0; // seconds, for a 429
    };
    static Limited too_many(int seconds) { return {{429, "too many requests"}, seconds}; }
    HttpResponse command_response(const HttpRequest& request, Limited answer) const;
    HttpResponse command_response(unsigned version, bool keep_alive, Limited answer) const;
    // The command's answer, or 500 with the reason on stderr when storage failed.
    template <class Command> Limited stored(Command command);
    std::optional<HttpResponse> known_name(const HttpRequest& request, const ClientAddress& client);
    // Seconds the client must wait for its next name check; 0 when it may (a token taken).
    int name_check_wait(const ClientAddress& client);
    // The command's reply, unless the client's rate limit refuses it (429).
    Limited limited_command(const std::string& body, const ClientAddress& client);
    // "veriguncelle": the registration limit, and for a write with a kid the guessing limit.
    Limited update_score(const std::string& body, const protocol::Form& form,
                         const ClientAddress& client, bool rate_limited);
    Limited registration_limited_update(const std::string& body, const protocol::Form& form,
                                        const ClientAddress& client, bool rate_limited);
    bool name_is_free(const protocol::Field& name);
    Reply run_command(const std::string& body);
    HttpResponse page(const HttpRequest& request);
    HttpResponse page_of(const HttpRequest& request, const BoardSnapshot& board);
    // A refusal of the method or path, which needs nothing stored; none for a request served.
    std::optional<HttpResponse> refuse_route(const HttpRequest& request);
    // The browser game's files under "/play" (web_files.h).
    HttpResponse web_file(const HttpRequest& request);
    bool is_web_path(std::string_view path) const;
    // A command's reply, readable by a page of the configured origin.
    void allow_origin(HttpResponse& res) const;

    Commands& commands_;
    Board& board_;
    const bool limit_loopback_;
    const std::string web_dir_;
    std::unique_ptr<WebFiles> web_files_; // with --web
    const std::string cors_origin_;
    RateLimiter name_checks_;
    RateLimiter registrations_;
    OwnershipLimiter wrong_kids_;
    const std::string board_form_; // "komut=vericekme", the game's board request
    const std::string check_form_; // "komut=verisor&", how the game's name check begins
    // A 200 text reply's status line and fields up to the length, and the fields after it.
    const std::string text_head_;
    const std::string text_tail_;
};

} // namespace server
