// The unreachable-server notice on the leaderboard rows and the name panel's status line.
#include "game/online/unreachable_notice.h"

namespace game::online {

namespace {

const engine::Color kNoticeColor{1.0f, 0.55f, 0.45f, 1.0f};

void set_rows_shown(const std::vector<engine::Ref<engine::Label>>& rows, bool shown) {
    for (size_t k = 1; k < rows.size(); ++k)
        if (engine::Label* row = rows[k].get())
            row->enabled = shown;
}

} // namespace

void UnreachableNotice::show(const std::vector<engine::Ref<engine::Label>>& rows,
                             engine::Label* status) {
    engine::Label* first = rows.empty() ? nullptr : rows.front().get();
    if (first != nullptr) {
        if (!covered_)
            covered_ = first->text;
        first->text = kUnreachableText;
    }
    set_rows_shown(rows, false);
    if (status != nullptr) {
        status->text = kUnreachableText;
        status->color = kNoticeColor;
    }
    shown_ = true;
}

void UnreachableNotice::clear(const std::vector<engine::Ref<engine::Label>>& rows,
                              engine::Label* status) {
    if (!shown_)
        return;
    engine::Label* first = rows.empty() ? nullptr : rows.front().get();
    if (first != nullptr && covered_)
        first->text = *covered_;
    covered_.reset();
    set_rows_shown(rows, true);
    if (status != nullptr && status->text == kUnreachableText)
        status->text.clear();
    shown_ = false;
}

} // namespace game::online
