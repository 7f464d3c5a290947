// Component classes of this subsystem, registered by name.
#include "game/characters/character_behaviour.h"
#include "game/characters/character_pose.h"
#include "game/characters/item.h"
#include "game/characters/player_behaviour.h"
#include "game/characters/weapon.h"
#include "game/game_classes.h"

namespace game {

void register_character_classes(engine::ClassRegistry& registry) {
    using namespace TarkelVoxel;
    registry.add<CharacterBehaviour>("CharacterBehaviour");
    registry.add<CharacterPose>("CharacterPose");
    registry.add<PlayerBehaviour>("PlayerBehaviour");
    registry.add<Item>("Item");
    registry.add<Weapon>("Weapon");
}

} // namespace game
