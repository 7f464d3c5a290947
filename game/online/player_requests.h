// The requests that report the stored player to the score server, shared by the menu and the
// level controller. Each reads the store when it is called and sends at once; neither reads the
// reply.
#pragma once

#include <string>

#include "game/online/request_routines.h"

namespace game::online {

// "veriguncelle" with the stored "puan", "oyuncu" and "kid" (absent values as 0 and empty text).
// The level controller's exit button calls this, then loads the menu.
void start_score_update(engine::Component& owner, RequestRoutines& routines);

// "veriekle" for `name` with the score 1 and the stored "kid".
void start_add_record(engine::Component& owner, RequestRoutines& routines, const std::string& name);

} // namespace game::online
