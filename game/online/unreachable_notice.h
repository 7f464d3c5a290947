// What the menu shows while the score server cannot be reached, so that an unreachable server no
// longer looks like an empty leaderboard: the board's first row says so, its other rows are
// hidden, and the name panel's status line says it too. The next answer from the server puts the
// rows back as they were (their texts are never lost) before that answer is shown.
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
    // A request got no answer: the notice stands in `rows` and on `status` (either may be empty).
    void show(const std::vector<engine::Ref<engine::Label>>& rows, engine::Label* status);
    // The server answered: the rows are back, and the status line is cleared if it still shows
    // the notice.
    void clear(const std::vector<engine::Ref<engine::Label>>& rows, engine::Label* status);
    bool shown() const { return shown_; }

private:
    bool shown_ = false;
    std::optional<std::string> covered_; // the first row's own text while the notice stands there
};

} // namespace game::online
