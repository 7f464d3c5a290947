// The leaderboard reply and its cache.

#include "server/rules/board.h"

#include "server/rules/name_key.h"

#include "protocol/reply.h"

#include <algorithm>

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

bool may_change(const BoardSnapshot& board, int size, const std::string& key, std::int32_t score) {
    if (board.lines.size() < static_cast<std::size_t>(size) || board.lines.empty()) {
        return true;
    }
    if (score > board.lines.back().score) {
        return true;
    }
    return std::find(board.keys.begin(), board.keys.end(), key) != board.keys.end();
}

std::shared_ptr<BoardSnapshot> Board::read() {
    auto snapshot = std::make_shared<BoardSnapshot>();
    snapshot->lines = store_.best(size_);
    for (const BoardLine& line : snapshot->lines) {
        snapshot->keys.push_back(name_key(line.name));
    }
    snapshot->reply = board_reply(snapshot->lines);
    return snapshot;
}

bool Board::fresh(std::uint64_t elsewhere) const {
    return cached_ && cached_version_ == version_ && cached_elsewhere_ == elsewhere;
}

std::shared_ptr<const BoardSnapshot> Board::ready() {
    const auto elsewhere = store_.changes_elsewhere();
    if (!elsewhere) {
        return nullptr;
    }
    std::lock_guard lock(mutex_);
    return fresh(*elsewhere) ? cached_ : nullptr;
}

bool Board::still_ready(const BoardSnapshot& board) const {
    const auto elsewhere = store_.changes_elsewhere();
    return elsewhere && board.version == version_.load() && board.elsewhere == *elsewhere;
}

std::shared_ptr<const BoardSnapshot> Board::current() {
    const auto elsewhere = store_.changes_elsewhere();
    if (!elsewhere) {
        return read();
    }
    std::uint64_t version = 0;
    {
        std::lock_guard lock(mutex_);
        if (fresh(*elsewhere)) {
            return cached_;
        }
        version = version_;
    }
    // Read after both counts: the snapshot holds at least every write counted up to them.
    auto snapshot = read();
    snapshot->version = version;
    snapshot->elsewhere = *elsewhere;
    std::lock_guard lock(mutex_);
    if (!cached_ || cached_version_ < version ||
        (cached_version_ == version && cached_elsewhere_ <= *elsewhere)) {
        cached_ = snapshot;
        cached_version_ = version;
        cached_elsewhere_ = *elsewhere;
    }
    return snapshot;
}

void Board::written(const std::string& key, std::int32_t score) {
    const auto elsewhere = store_.changes_elsewhere();
    std::lock_guard lock(mutex_);
    // Judged against the board as it is known now; without one that is still good, any write
    // may have changed it.
    if (!elsewhere || !fresh(*elsewhere) || may_change(*cached_, size_, key, score)) {
        ++version_;
    }
}

} // namespace server
