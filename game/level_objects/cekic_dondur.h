// A spinning hammer: turns 10 degrees about its own y axis every frame (a fixed step, not scaled
// by the frame time) and goes one second after its first contact with anything.
#pragma once

#include "engine/core/class_registry.h"
#include "engine/core/component.h"

namespace game {

class cekic_dondur : public engine::Component {
public:
    static void describe(engine::ClassInfo<cekic_dondur>& c) {
        c.op("fonksiyon", &cekic_dondur::fonksiyon);
    }
    void update() override;
    void on_collision_enter(const engine::Collision& collision) override;
    // Called by name one second after a contact: removes the hammer.
    void fonksiyon();
};

} // namespace game
