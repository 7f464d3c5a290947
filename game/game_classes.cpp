// Every subsystem's classes, registered with the engine in one call.
#include "game/game_classes.h"

namespace game {

void register_game_classes(engine::ClassRegistry& registry) {
    register_shell_classes(registry);
    register_online_classes(registry);
    register_character_classes(registry);
    register_arena_classes(registry);
    register_level_object_classes(registry);
    register_ad_classes(registry);
}

} // namespace game
