#pragma once

// What a whole request is answered: "/gamedata/veri.php" runs the commands, "/" shows the page,
// and the per-address rate limits are applied first. Runs on a worker thread and may block on
// storage.

#include "server/board.h"
#include "server/client_address.h"
#include "server/commands.h"
#include "server/options.h"
#include "server/rate_limiter.h"

#include "protocol/form.h"

#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

#include <string>

namespace server {

using HttpRequest = boost::beast::http::request<boost::beast::http::string_body>;
using HttpResponse = boost::beast::http::response<boost::beast::http::string_body>;

// A text/plain reply with its length set.
HttpResponse text_response(unsigned status, std::string body, unsigned version, bool keep_alive);

class HttpRoutes {
public:
    HttpRoutes(const Options& options, Commands& commands, Board& board);

    HttpResponse answer(const HttpRequest& request, const ClientAddress& client);

private:
    HttpResponse post_command(const HttpRequest& request, const ClientAddress& client);
    struct Limited {
        Reply reply;
        int retry_after = 0; // seconds, for a 429
    };
    // The command's reply, unless the client's rate limit refuses it (429).
    Limited limited_command(const std::string& body, const ClientAddress& client);
    bool name_is_free(const protocol::Field& name);
    Reply run_command(const std::string& body);
    HttpResponse page(const HttpRequest& request);

    Commands& commands_;
    Board& board_;
    const bool limit_loopback_;
    RateLimiter name_checks_;
    RateLimiter registrations_;
};

} // namespace server
