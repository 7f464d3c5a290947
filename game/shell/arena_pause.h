// The arena's pause: Escape during a match stops the game's time and shows a panel to continue
// or to go to the menu. After a loss, and before the first match, Escape stays the stage's own
// (it starts the next match), so the pause only opens while a match is played.
#pragma once

#include "engine/core/class_registry.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace game {

class ArenaPause : public engine::Component {
public:
    engine::Ref<engine::Object> panel; // shown while paused; hidden in the scene file

    static void describe(engine::ClassInfo<ArenaPause>& c);
    void on_destroy() override;

    bool is_open() const;
    // Escape's answer: opens the pause during a match, closes it when open; false when neither.
    bool toggle();
    void Open();
    void Continue();
    void Menu();
};

} // namespace game
