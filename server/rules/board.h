#pragma once

// The leaderboard, kept in memory: every "vericekme" and page view of an unchanged board is a
// copy of one string, however many players there are. It is read again only after a write that
// may have changed it (a player on it, or a score that would enter it) and after changes the
// store hears of from elsewhere (other servers on a shared database); when the store cannot hear
// of those, it is read for every request.

#include "server/store/player_store.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace server {

struct BoardSnapshot {
    std::vector<BoardLine> lines;
    std::vector<std::string> keys; // name_key of each line's name
    std::string reply;             // one "rank. name score;" piece per line
    // The counts it was read after (see Board): while both still stand it is the board.
    std::uint64_t version = 0;
    std::uint64_t elsewhere = 0;
};

// "1. name 1234;" per line, ranks counting from 1.
std::string board_reply(const std::vector<BoardLine>& lines);

// Whether setting the score of the player with this key could change a board of `size` lines:
// the player is on it, it is not full, or the score passes its last line's (an equal one ranks
// after it, being reached later).
bool may_change(const BoardSnapshot& board, int size, const std::string& key, std::int32_t score);

class Board {
public:
    Board(PlayerStore& store, int size) : store_(store), size_(size) {}

    // The board as of every write acknowledged before the call.
    std::shared_ptr<const BoardSnapshot> current();
    // The same when it is at hand without reading storage, otherwise null. Never blocks on
    // storage.
    std::shared_ptr<const BoardSnapshot> ready();
    // Whether a board ready() gave is still the board, without a lock: a copy of it kept
    // elsewhere may be served while this holds.
    bool still_ready(const BoardSnapshot& board) const;
    // After a write committed and before it is acknowledged: the player with this key has this
    // score now (or was registered with it).
    void written(const std::string& key, std::int32_t score);

private:
    std::shared_ptr<BoardSnapshot> read();
    // The cached board, if it is still good; under the mutex.
    bool fresh(std::uint64_t elsewhere) const;

    PlayerStore& store_;
    const int size_;
    std::mutex mutex_;
    // Moves with every write of this server that may have changed the board.
    // Changed under the mutex, read without it by still_ready().
    std::atomic<std::uint64_t> version_ = 0;
    // A snapshot is served only while both counts are the ones read before it was built, so a
    // slow rebuild can never put back a board older than the last write.
    std::uint64_t cached_version_ = 0;
    std::uint64_t cached_elsewhere_ = 0;
    std::shared_ptr<const BoardSnapshot> cached_;
};

} // namespace server
