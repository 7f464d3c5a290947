// Component classes of the online score service, registered by name. The main menu's controller
// lives with the shell but is registered here, with the flows it runs.
#include "engine/core/class_registry.h"
#include "game/game_classes.h"
#include "game/online/veri_cekme.h"
#include "game/shell/menu_kontroller.h"

namespace game {

void register_online_classes(engine::ClassRegistry& registry) {
    registry.add<veriCekme>("veriCekme");
    registry.add<menu_kontroller>("menu_kontroller");
}

} // namespace game
