// The leaderboard reply and its cache.

#include "server/rules/board.h"

#include "protocol/reply.h"

namespace server {

std::string board_reply(const std::vector<BoardLine>& lines) {
    std::vector<std::string> pieces;
    pieces.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        pieces.push_back(std::to_string(i + 1) + ". " + lines[i].name + " " +
                         std::to_string(lines[i].score));
    }
    return protocol::join_pieces(pieces);
}

std::shared_ptr<const BoardSnapshot> Board::read() {
    auto snapshot = std::make_shared<BoardSnapshot>();
    snapshot->lines = store_.best(size_);
    snapshot->reply = board_reply(snapshot->lines);
    return snapshot;
}

std::shared_ptr<const BoardSnapshot> Board::ready() {
    const auto commit = store_.commit_count();
    if (!commit) {
        return nullptr;
    }
    std::lock_guard lock(mutex_);
    return cached_ && cached_commit_ == *commit ? cached_ : nullptr;
}

std::shared_ptr<const BoardSnapshot> Board::current() {
    const auto commit = store_.commit_count();
    if (!commit) {
        return read();
    }
    {
        std::lock_guard lock(mutex_);
        if (cached_ && cached_commit_ == *commit) {
            return cached_;
        }
    }
    // Read after the count: the snapshot holds at least every commit up to it.
    auto snapshot = read();
    std::lock_guard lock(mutex_);
    if (!cached_ || cached_commit_ <= *commit) {
        cached_ = snapshot;
        cached_commit_ = *commit;
    }
    return snapshot;
}

} // namespace server
