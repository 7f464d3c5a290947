// Escape as a player expects it, in every scene: it first closes what is open on top (the quit
// question, a menu panel, a level's rank pop-up), else it goes back one step: from the menu to the
// quit question, from a level by its exit button (the score is reported on the way), from the
// settings, the console, the chest room, the playground or a missing scene to the menu. The arena
// answers Escape itself (its pause during a match, the next match after a loss), so there it does
// nothing. While a full-screen ad shows, it closes the ad once it may, and does nothing else. The
// game adds one to each scene it opens, so no scene file carries it.
#pragma once

#include "engine/core/class_registry.h"
#include "engine/core/component.h"

namespace engine {
class Engine;
class Scene;
} // namespace engine

namespace game {

class menu_kontroller;
class baslangic_kontroller;

class BackNavigation : public engine::Component {
public:
    static constexpr const char* kObjectName = "BackNavigation";

    static void describe(engine::ClassInfo<BackNavigation>& c);
    void update() override;
    // One step back, as Escape does.
    void back();

private:
    void menu_back(menu_kontroller& menu);
    void level_back(baslangic_kontroller& level);
};

// Adds the back navigation to `scene` (once).
void add_back_navigation(engine::Scene& scene);
// Every scene the engine opens from now on gets its back navigation.
void install_back_navigation(engine::Engine& engine);

} // namespace game
