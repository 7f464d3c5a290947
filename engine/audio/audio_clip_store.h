// Sound clips by name, loaded once from SOUNDS_DIR/NAME.wav and kept for the engine's life. A name
// that cannot be a plain file name, a missing file and a broken one are each logged once; asking
// again gives null without another message, and whoever asked plays silence.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/audio/audio_clip.h"

namespace engine {

class Log;

class AudioClipStore {
public:
    AudioClipStore(Log& log, std::filesystem::path folder)
        : log_(&log), folder_(std::move(folder)) {}

    std::shared_ptr<const AudioClip> get(const std::string& name);

    // A clip name is a file name without its ".wav": no path separators, no "..".
    static bool valid_name(const std::string& name);

private:
    Log* log_;
    std::filesystem::path folder_;
    std::map<std::string, std::shared_ptr<const AudioClip>> loaded_;
    std::set<std::string> failed_;
};

} // namespace engine
