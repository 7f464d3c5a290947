// Marks a group of controls as developer tools (a level's score panel, the settings screen's
// score tools): the object is hidden when it wakes unless the game runs with the setting
// "developer_tools" set to "true" (the config file's developer_tools = true, or --developer).
#pragma once

#include "engine/core/class_registry.h"
#include "engine/core/component.h"

namespace engine {
class Engine;
}

namespace game {

inline constexpr const char* kDeveloperToolsSetting = "developer_tools";

bool developer_tools_on(const engine::Engine& engine);

class DeveloperOnly : public engine::Component {
public:
    static void describe(engine::ClassInfo<DeveloperOnly>&) {}
    void awake() override;
};

} // namespace game
