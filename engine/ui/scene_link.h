// A control's way to another scene: its "Open" operation loads the scene with `buildIndex` at the
// end of the frame. A button on the same object binds "SceneLink.Open" with itself as target.
#pragma once

#include <cstdint>

#include "engine/core/class_registry.h"
#include "engine/core/component.h"

namespace engine {

class SceneLink : public Component {
public:
    int32_t build_index = 0;

    static void describe(ClassInfo<SceneLink>& c) {
        c.field("buildIndex", &SceneLink::build_index);
        c.op("Open", &SceneLink::open);
    }
    void open();
};

} // namespace engine
