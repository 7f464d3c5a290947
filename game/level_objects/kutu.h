// A breakable box: the thrown hammer (tag "cekic") touching it removes it; nothing else does.
#pragma once

#include "engine/core/class_registry.h"
#include "engine/core/component.h"

namespace game {

class kutu : public engine::Component {
public:
    static void describe(engine::ClassInfo<kutu>&) {}
    void on_collision_enter(const engine::Collision& collision) override;
};

} // namespace game
