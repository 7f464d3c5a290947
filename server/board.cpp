#include "server/board.h"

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

std::shared_ptr<const BoardSnapshot> Board::ready() {
    std::lock_guard lock(mutex_);
    return cached_generation_ == generation_ ? cached_ : nullptr;
}

std::shared_ptr<const BoardSnapshot> Board::current() {
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(mutex_);
        if (cached_ && cached_generation_ == generation_) {
            return cached_;
        }
        generation = generation_;
    }
    auto snapshot = std::make_shared<BoardSnapshot>();
    snapshot->lines = readers_.borrow()->best(size_);
    snapshot->reply = board_reply(snapshot->lines);
    std::lock_guard lock(mutex_);
    if (generation == generation_) {
        cached_ = snapshot;
        cached_generation_ = generation;
    }
    return snapshot;
}

void Board::invalidate() {
    std::lock_guard lock(mutex_);
    ++generation_;
}

} // namespace server
