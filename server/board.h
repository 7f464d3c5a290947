#pragma once

// The leaderboard, kept ready between writes: every "vericekme" of an unchanged board is a copy
// of one string, however many players there are.

#include "server/player_store.h"
#include "server/reader_pool.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace server {

struct BoardSnapshot {
    std::vector<BoardLine> lines;
    std::string reply; // one "rank. name score;" piece per line
};

// "1. name 1234;" per line, ranks counting from 1.
std::string board_reply(const std::vector<BoardLine>& lines);

class Board {
public:
    Board(ReaderPool& readers, int size) : readers_(readers), size_(size) {}

    // The board as of the last commit that preceded the call.
    std::shared_ptr<const BoardSnapshot> current();
    // The same when it is at hand without reading storage (no commit since it was read),
    // otherwise null. Never blocks on storage.
    std::shared_ptr<const BoardSnapshot> ready();

    // Called after every commit that may change scores.
    void invalidate();

private:
    ReaderPool& readers_;
    const int size_;
    std::mutex mutex_;
    // Bumped by each invalidate; a snapshot is kept only if no commit came while it was read,
    // so a slow rebuild can never put back a board older than the last write.
    std::uint64_t generation_ = 0;
    std::uint64_t cached_generation_ = 0;
    std::shared_ptr<const BoardSnapshot> cached_;
};

} // namespace server
