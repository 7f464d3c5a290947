// The arena's on-screen hero buttons. The arena's hero is made at each match and replaced on
// every switch, so the buttons cannot be bound to one: the pad passes each press and release on
// to the stage's current hero, and hands the held movement and second attack to a new hero, as
// held keys would reach it. The buttons show only while a hero is in play (the start panel
// covers the screen otherwise), and what was held when they went is let go.
#pragma once

#include <cstdint>

#include "engine/core/class_registry.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"

namespace TarkelVoxel {

class DemoStage;
class PlayerBehaviour;

class ArenaPad : public engine::Component {
public:
    engine::Ref<DemoStage> stage;         // whose CurrentPlayer the buttons steer
    engine::Ref<engine::Object> controls; // the buttons' group, shown while a hero is in play

    static void describe(engine::ClassInfo<ArenaPad>& c);

    // Shows or hides the buttons, and carries the held ones over to a hero that came since the
    // last frame. It runs after the stage's update (it sits after the stage on its object).
    void update() override;

    // The hero's own button handlers ("bas" the press, "cek" the release), passed on.
    void ileribas() { hold(kForward, true); }
    void ilericek() { hold(kForward, false); }
    void geribas() { hold(kBack, true); }
    void gericek() { hold(kBack, false); }
    void solbas() { hold(kLeft, true); }
    void solcek() { hold(kLeft, false); }
    void sagbas() { hold(kRight, true); }
    void sagcek() { hold(kRight, false); }
    void vurbas() { hold(kAttack2, true); }
    void vurcek() { hold(kAttack2, false); }
    void ziplabas();
    void ziplacek();
    void atisbas();
    void atiscek();
    void atilbas();
    void atilcek();

    // The hero the buttons reach now; none before a match and after a loss.
    PlayerBehaviour* hero() const;

private:
    // The buttons that keep acting while held, as their keys do; a jump, a throw and a dash are
    // single presses and do not pass to a new hero.
    enum Held : uint32_t { kForward = 1, kBack = 2, kLeft = 4, kRight = 8, kAttack2 = 16 };

    void hold(Held button, bool down);
    static void apply(PlayerBehaviour& p, Held button, bool down);
    void follow_hero();

    uint32_t held_ = 0;
    engine::Ref<engine::Object> last_hero_; // the hero the held buttons were last given to
};

} // namespace TarkelVoxel
