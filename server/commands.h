#pragma once

// The four commands of "/gamedata/veri.php": a request body in, a status and a reply body out.

#include "server/board.h"
#include "server/commit_queue.h"
#include "server/reader_pool.h"
#include "server/request.h"

#include <string>
#include <string_view>

namespace server {

struct Reply {
    int status = 200;
    std::string body;
};

class Commands {
public:
    Commands(ReaderPool& readers, CommitQueue& writer, Board& board)
        : readers_(readers), writer_(writer), board_(board) {}

    // Storage failures propagate as exceptions; nothing was acknowledged then.
    Reply handle(std::string_view body);

    Reply operator()(const BadRequest& bad);
    Reply operator()(const CheckName& check);
    Reply operator()(const FetchBoard& fetch);
    Reply operator()(const AddRecord& add);
    Reply operator()(const UpdateScore& update);

private:
    ReaderPool& readers_;
    CommitQueue& writer_;
    Board& board_;
};

} // namespace server
