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
    // Escape: closes the pause when open, opens it when a match was already under way when the
    // frame began (the Escape that starts a match after a loss is the stage's, not a pause).
    void update() override;
    void on_destroy() override;

    bool is_open() const;
    void Open();
    void Continue();
    void Menu();

private:
    bool was_playing_ = false; // the match ran at the end of the last frame
};

} // namespace game
