// Component classes of this subsystem, registered by name.
#include "game/characters/arena_pad.h"
#include "game/characters/camera_behaviour.h"
#include "game/characters/character_behaviour.h"
#include "game/characters/character_pose.h"
#include "game/characters/demo_stage.h"
#include "game/characters/enemy_behaviour.h"
#include "game/characters/item.h"
#include "game/characters/player_behaviour.h"
#include "game/characters/weapon.h"
#include "game/game_classes.h"

namespace game {

// Makes the character, pose, item, weapon, stage, camera and pad components known to the registry
// the caller passes in, each under a string equal to its C++ type name. The strings are literals
// of their own, so renaming a type does not change the name it is registered under.
void register_character_classes(engine::ClassRegistry& registry) {
    using namespace TarkelVoxel;
    registry.add<CharacterBehaviour>("CharacterBehaviour");
    registry.add<CharacterPose>("CharacterPose");
    registry.add<PlayerBehaviour>("PlayerBehaviour");
    registry.add<EnemyBehaviour>("EnemyBehaviour");
    registry.add<Item>("Item");
    registry.add<Weapon>("Weapon");
    registry.add<DemoStage>("DemoStage");
    registry.add<CameraBehaviour>("CameraBehaviour");
    registry.add<ArenaPad>("ArenaPad");
}

} // namespace game
