#pragma once

namespace engine {
class ClassRegistry;
void register_render_classes(ClassRegistry& registry);
} // namespace engine
