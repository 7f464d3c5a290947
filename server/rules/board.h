#pragma once

// The leaderboard, kept ready between writes when the store sees every write: every "vericekme"
// of an unchanged board is then a copy of one string, however many players there are. A store
// that other processes write too is read afresh for each request.

#include "server/store/player_store.h"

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
    Board(PlayerStore& store, int size) : store_(store), size_(size) {}

    // The board as of the last commit that preceded the call.
    std::shared_ptr<const BoardSnapshot> current();
    // The same when it is at hand without reading storage (no commit since it was read),
    // otherwise null. Never blocks on storage.
    std::shared_ptr<const BoardSnapshot> ready();

private:
    std::shared_ptr<const BoardSnapshot> read();

    PlayerStore& store_;
    const int size_;
    std::mutex mutex_;
    // A snapshot is served only while the store's commit count is the one read before it was
    // built, so a slow rebuild can never put back a board older than the last write.
    std::uint64_t cached_commit_ = 0;
    std::shared_ptr<const BoardSnapshot> cached_;
};

} // namespace server
