// Component classes of this subsystem, registered by name.
#include "engine/core/class_registry.h"
#include "game/ads/ad_manager.h"
#include "game/ads/reklamlar.h"
#include "game/game_classes.h"

namespace game {

void register_ad_classes(engine::ClassRegistry& registry) {
    registry.add<AdManager>("AdManager");
    registry.add<reklamlar>("reklamlar");
}

} // namespace game
