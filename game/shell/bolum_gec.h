// A level exit: the player's body touching it loads the scene it names.
#pragma once

#include <cstdint>

#include "engine/core/class_registry.h"
#include "engine/core/component.h"

namespace game {

class bolum_gec : public engine::Component {
public:
    int32_t bolumno = 0; // build index loaded by this exit

    static void describe(engine::ClassInfo<bolum_gec>& c) {
        c.field("bolumno", &bolum_gec::bolumno);
    }
    void on_collision_enter(const engine::Collision& collision) override;
};

} // namespace game
