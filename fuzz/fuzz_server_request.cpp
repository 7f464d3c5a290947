// The score server's request handling: a form body through parse_request and the command
// handler, on a real SQLite store in a temporary folder (no HTTP). Every reply must keep the
// protocol's promises: 200, 400 or 403; a refusal's reason holds no ';'; a name that a write
// acknowledged is found by "verisor" at once.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "protocol/form.h"
#include "server/rules/board.h"
#include "server/rules/request.h"
#include "server/rules/score_commands.h"
#include "server/store/sqlite_store.h"

namespace {

struct Server {
    std::filesystem::path folder;
    std::unique_ptr<server::SqliteStore> store;
    std::unique_ptr<server::Board> board;
    std::unique_ptr<server::Commands> commands;
};

// One database per fuzzing process, in the temporary folder (scripts/fuzz points it at the
// run's work folder); it fills up with what the inputs register.
Server& fuzz_server() {
    static Server s = [] {
        Server made;
        made.folder =
            std::filesystem::temp_directory_path() / ("vh-fuzz-server-" + std::to_string(getpid()));
        std::filesystem::create_directories(made.folder);
        made.store = std::make_unique<server::SqliteStore>((made.folder / "scores.db").string());
        made.board = std::make_unique<server::Board>(*made.store, 10);
        made.commands = std::make_unique<server::Commands>(*made.store, *made.board);
        return made;
    }();
    return s;
}

const server::PlayerName* written_name(const server::Request& request) {
    if (const auto* add = std::get_if<server::AddRecord>(&request))
        return &add->name;
    if (const auto* update = std::get_if<server::UpdateScore>(&request))
        return &update->name;
    return nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    server::Commands& commands = *fuzz_server().commands;

    const server::Request request = server::parse_request(body);
    const server::Reply reply = commands.handle(body);
    if (std::holds_alternative<server::BadRequest>(request) != (reply.status == 400))
        abort();
    if (reply.status != 200 && reply.status != 400 && reply.status != 403)
        abort();
    if (reply.status != 200 && (reply.body.empty() || reply.body.find(';') != std::string::npos))
        abort();
    if (reply.status == 200 && !reply.body.empty() && reply.body.back() != ';')
        abort();

    if (const server::PlayerName* name = written_name(request); name && reply.status == 200) {
        const std::string check = "komut=verisor&isim=" + protocol::encode_component(name->text);
        const server::Reply found = commands.handle(check);
        if (found.status != 200 || found.body == "kayityok;")
            abort();
    }
    return 0;
}
