// Registers every game component class with the engine under the name scene files use.
#pragma once

namespace engine {
class ClassRegistry;
}

namespace game {

void register_game_classes(engine::ClassRegistry& registry);

// One per subsystem folder.
void register_shell_classes(engine::ClassRegistry& registry);
void register_online_classes(engine::ClassRegistry& registry);
void register_character_classes(engine::ClassRegistry& registry);
void register_arena_classes(engine::ClassRegistry& registry);
void register_level_object_classes(engine::ClassRegistry& registry);
void register_ad_classes(engine::ClassRegistry& registry);

} // namespace game
