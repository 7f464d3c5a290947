// What the leaderboard shows while the score server cannot be reached, so that an unreachable
// server no longer looks like an empty board: its first row says so and the other rows are
// hidden. The next answer from the server puts the rows back as they were (their texts are never
// lost) before that answer is shown.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/ui/label.h"

namespace game::online {

inline constexpr const char* kUnreachableText = "Skor sunucusuna ulaşılamıyor";

class UnreachableNotice {
public:
    // A request got no answer: the notice stands in the board's `rows`.
    void show(const std::vector<engine::Ref<engine::Label>>& rows);
    // The server answered: the rows are back.
    void clear(const std::vector<engine::Ref<engine::Label>>& rows);
    bool shown() const { return shown_; }

private:
    bool shown_ = false;
    std::optional<std::string> covered_; // the first row's own text while the notice stands there
};

} // namespace game::online
