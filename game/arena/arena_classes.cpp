// Component classes of the arena: its stage, enemies, stage camera and touch pad, registered by
// name.
#include "game/arena/arena_pad.h"
#include "game/arena/camera_behaviour.h"
#include "game/arena/demo_stage.h"
#include "game/arena/enemy_behaviour.h"
#include "game/game_classes.h"

namespace game {

void register_arena_classes(engine::ClassRegistry& registry) {
    using namespace TarkelVoxel;
    registry.add<DemoStage>("DemoStage");
    registry.add<EnemyBehaviour>("EnemyBehaviour");
    registry.add<CameraBehaviour>("CameraBehaviour");
    registry.add<ArenaPad>("ArenaPad");
}

} // namespace game
