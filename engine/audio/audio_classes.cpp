// Registers the audio components by their scene-file names.
#include "engine/audio/audio_classes.h"

#include "engine/audio/audio_source.h"
#include "engine/core/class_registry.h"

namespace engine {

void register_audio_classes(ClassRegistry& registry) {
    registry.add<AudioSource>("AudioSource");
}

} // namespace engine
