// One request's state shared between its handle (HttpRequest) and the client that completes it,
// whichever transport carries it (libcurl on the desktop, fetch in the browser).
#pragma once

#include "engine/net/http_client.h"

namespace engine::detail {

struct HttpExchange {
    bool done = false;
    HttpResponse response;
    HttpCompletion on_complete;
};

} // namespace engine::detail
