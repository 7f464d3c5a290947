// Registers the UI element classes under the names scene files use.
#pragma once

namespace engine {
class ClassRegistry;
void register_ui_classes(ClassRegistry& registry);
} // namespace engine
