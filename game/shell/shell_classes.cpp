// Game shell component classes, registered by name.
#include "engine/core/class_registry.h"
#include "game/game_classes.h"
#include "game/shell/arena_pause.h"
#include "game/shell/ayardegis.h"
#include "game/shell/back_navigation.h"
#include "game/shell/baslangic_kontroller.h"
#include "game/shell/bolum.h"
#include "game/shell/bolum_gec.h"
#include "game/shell/bolumac.h"
#include "game/shell/data.h"
#include "game/shell/developer_only.h"
#include "game/shell/quit_dialog.h"
#include "game/shell/settings_panel.h"

namespace game {

void register_shell_classes(engine::ClassRegistry& registry) {
    registry.add<baslangic_kontroller>("baslangic_kontroller");
    registry.add<bolumac>("bolumac");
    registry.add<bolum>("bolum");
    registry.add<bolum_gec>("bolum_gec");
    registry.add<ayardegis>("ayardegis");
    registry.add<data>("data");
    registry.add<BackNavigation>("BackNavigation");
    registry.add<QuitDialog>("QuitDialog");
    registry.add<DeveloperOnly>("DeveloperOnly");
    registry.add<SettingsPanel>("SettingsPanel");
    registry.add<ArenaPause>("ArenaPause");
}

} // namespace game
