// The clip cache: file names are checked before anything touches the disk, so a scene value can
// never read outside the sounds folder.
#include "engine/audio/audio_clip_store.h"

#include "engine/core/log.h"

namespace engine {

bool AudioClipStore::valid_name(const std::string& name) {
    return !name.empty() && name.find_first_of(std::string("/\\\0", 3)) == std::string::npos &&
           name.find("..") == std::string::npos;
}

std::shared_ptr<const AudioClip> AudioClipStore::get(const std::string& name) {
    if (auto it = loaded_.find(name); it != loaded_.end())
        return it->second;
    if (failed_.count(name) != 0)
        return nullptr;
    std::string error;
    std::shared_ptr<AudioClip> clip;
    if (!valid_name(name))
        error = "is not a plain file name";
    else
        clip = load_wav_file(folder_ / (name + ".wav"), error);
    if (clip == nullptr) {
        failed_.insert(name);
        log_->error("sound \"" + name + "\" plays silence: " + error);
        return nullptr;
    }
    clip->name = name;
    loaded_[name] = clip;
    return clip;
}

} // namespace engine
