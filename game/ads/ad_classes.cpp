// Component classes of this subsystem, registered by name.
#include "game/game_classes.h"

namespace game {

void register_ad_classes(engine::ClassRegistry& registry) {
    (void)registry;
}

} // namespace game
