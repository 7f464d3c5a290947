// The player's own settings (volumes, touch controls, full screen, frame cap): kept in the
// settings store under keys of the game's own, beside the progress keys, and applied to the
// engine at start-up and whenever the settings screen changes one. The window follows the last
// two through the game settings "fullscreen" and "frame_cap", which it reads each frame.
#pragma once

#include <cstdint>
#include <string>

namespace engine {
class Engine;
class SettingsStore;
} // namespace engine

namespace game {

namespace settings_keys {
inline constexpr const char* kMusicVolume = "vh.music_volume";     // integer, 0 to 100
inline constexpr const char* kEffectsVolume = "vh.effects_volume"; // integer, 0 to 100
inline constexpr const char* kTouchControls = "vh.touch_controls"; // text: auto, always, never
inline constexpr const char* kFullscreen = "vh.fullscreen";        // integer, 0 or 1
inline constexpr const char* kFrameCap = "vh.frame_cap";           // integer, frames a second
} // namespace settings_keys

// The engine settings the player's choices are applied to.
inline constexpr const char* kTouchControlsSetting = "touch_controls";
inline constexpr const char* kFullscreenSetting = "fullscreen";
inline constexpr const char* kFrameCapSetting = "frame_cap";

enum class TouchMode { Auto, Always, Never };

struct PlayerSettings {
    int32_t music_volume = 70;    // percent
    int32_t effects_volume = 100; // percent
    TouchMode touch = TouchMode::Auto;
    bool fullscreen = false;
    int32_t frame_cap = 60;

    // The frame caps offered, lowest first; the game's easing is tuned for 60 at most.
    static constexpr int32_t kFrameCaps[] = {30, 45, 60};
    static constexpr int32_t kVolumeStep = 10;
};

// The stored choices; a key absent or out of range reads as the default.
PlayerSettings read_player_settings(const engine::SettingsStore& store);
// Stores every choice; false when the store refused a write.
bool write_player_settings(engine::SettingsStore& store, const PlayerSettings& settings);
// Volumes to the mixer, the rest to the engine's settings; at once.
void apply_player_settings(engine::Engine& engine, const PlayerSettings& settings);
// Reads the store and applies it: for the game's start-up.
void apply_stored_player_settings(engine::Engine& engine);

const char* touch_mode_name(TouchMode mode);

} // namespace game
