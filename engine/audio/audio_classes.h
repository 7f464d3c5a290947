// Registers the audio components under the names scene files use.
#pragma once

namespace engine {
class ClassRegistry;
void register_audio_classes(ClassRegistry& registry);
} // namespace engine
