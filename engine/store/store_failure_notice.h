// Tells the player when the settings store refused a write, so that lost progress is never
// silent: a label across the top of the screen for a few seconds, in whatever scene is loaded.
#pragma once

#include <cstddef>
#include <string>

namespace engine {

class Scene;
class SettingsStore;

class StoreFailureNotice {
public:
    static constexpr const char* kObjectName = "StoreNotice";
    static constexpr float kShownSeconds = 4.0f;

    // `text` is what the player reads ("progress cannot be saved" in the game's language);
    // empty shows nothing.
    explicit StoreFailureNotice(std::string text) : text_(std::move(text)) {}

    // After a frame: when the store refused writes since the last call, shows the notice in
    // `scene` (again from the start if it is up already).
    void after_frame(Scene& scene, const SettingsStore& store);

private:
    std::string text_;
    size_t failures_seen_ = 0;
};

} // namespace engine
