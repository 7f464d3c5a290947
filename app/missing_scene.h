// A build index without a scene (levels not made yet, a broken file) would leave a player in an
// empty window. In the window the game says so, and Escape or a tap returns to the menu.
#pragma once

namespace engine {
class Engine;
class ClassRegistry;
} // namespace engine

namespace app {

void register_app_classes(engine::ClassRegistry& registry);
// Adds the notice to the current scene when it is a missing one and has none yet.
void show_missing_scene_notice(engine::Engine& engine);

} // namespace app
