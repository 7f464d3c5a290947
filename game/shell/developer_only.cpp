#include "game/shell/developer_only.h"

#include "engine/core/object.h"
#include "engine/runtime/engine.h"

namespace game {

bool developer_tools_on(const engine::Engine& engine) {
    return engine.config(kDeveloperToolsSetting) == "true";
}

void DeveloperOnly::awake() {
    if (!developer_tools_on(engine()))
        object().set_active(false);
}

} // namespace game
