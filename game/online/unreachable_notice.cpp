// The unreachable-server notice on the leaderboard's rows.
#include "game/online/unreachable_notice.h"

namespace game::online {

namespace {

// Starts at row 1 because row 0 carries the notice and must stay visible.
void set_rows_shown(const std::vector<engine::Ref<engine::Label>>& rows, bool shown) {
    for (size_t k = 1; k < rows.size(); ++k)
        if (engine::Label* row = rows[k].get())
            row->enabled = shown;
}

engine::Label* first_row(const std::vector<engine::Ref<engine::Label>>& rows) {
    return rows.empty() ? nullptr : rows.front().get();
}

} // namespace

void UnreachableNotice::show(const std::vector<engine::Ref<engine::Label>>& rows) {
    if (engine::Label* first = first_row(rows)) {
        // Only the first of several failures in a row saves the text; a second save would keep the
        // notice itself as the row's own text.
        if (!covered_)
            covered_ = first->text;
        first->text = kUnreachableText;
    }
    set_rows_shown(rows, false);
    shown_ = true;
}

void UnreachableNotice::clear(const std::vector<engine::Ref<engine::Label>>& rows) {
    // Without a standing notice the rows are left alone, so ordinary answers enable nothing.
    if (!shown_)
        return;
    if (engine::Label* first = first_row(rows); first != nullptr && covered_)
        first->text = *covered_;
    covered_.reset();
    set_rows_shown(rows, true);
    shown_ = false;
}

} // namespace game::online
