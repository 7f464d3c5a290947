#include "game/online/player_requests.h"

#include "engine/runtime/engine.h"
#include "engine/store/settings_store.h"
#include "game/online/score_forms.h"
#include "game/shell/progress.h"

namespace game::online {

void start_score_update(engine::Component& owner, RequestRoutines& routines) {
    const engine::SettingsStore& store = owner.engine().store();
    routines.start(owner, "veriGuncelle",
                   score_update_form(store.get_int(progress::kScore),
                                     store.get_text(progress::kPlayerName),
                                     store.get_int(progress::kPlayerId)));
}

// The name comes from the caller, not the store; the score sent is 1 whatever score is stored.
void start_add_record(engine::Component& owner, RequestRoutines& routines,
                      const std::string& name) {
    const engine::SettingsStore& store = owner.engine().store();
    routines.start(owner, "veriEkle", add_record_form(1, name, store.get_int(progress::kPlayerId)));
}

} // namespace game::online
