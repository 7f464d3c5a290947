// What the scene layout tests share: opening every panel a player can open in a scene.
#pragma once

#include "engine/core/scene.h"

namespace scene_testing {

// Opens what a player can open: groups that are hidden panels (no components of their own).
inline void open_panels(engine::Scene& scene) {
    for (const auto& o : scene.objects())
        if (!o->active_self() && o->components().empty())
            o->set_active(true);
}

} // namespace scene_testing
