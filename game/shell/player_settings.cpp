// Reading, storing and applying the player's settings.
#include "game/shell/player_settings.h"

#include <algorithm>
#include <iterator>

#include "engine/audio/audio_mixer.h"
#include "engine/runtime/engine.h"
#include "engine/store/settings_store.h"

namespace game {

namespace {

int32_t stored_percent(const engine::SettingsStore& store, const char* key, int32_t fallback) {
    if (!store.has(key))
        return fallback;
    const int32_t v = store.get_int(key);
    return v >= 0 && v <= 100 ? v : fallback;
}

bool offered_cap(int32_t fps) {
    return std::find(std::begin(PlayerSettings::kFrameCaps), std::end(PlayerSettings::kFrameCaps),
                     fps) != std::end(PlayerSettings::kFrameCaps);
}

TouchMode touch_mode_from(const std::string& name) {
    if (name == "always")
        return TouchMode::Always;
    if (name == "never")
        return TouchMode::Never;
    return TouchMode::Auto;
}

} // namespace

const char* touch_mode_name(TouchMode mode) {
    switch (mode) {
    case TouchMode::Always:
        return "always";
    case TouchMode::Never:
        return "never";
    case TouchMode::Auto:
        break;
    }
    return "auto";
}

PlayerSettings read_player_settings(const engine::SettingsStore& store) {
    PlayerSettings s;
    s.music_volume = stored_percent(store, settings_keys::kMusicVolume, s.music_volume);
    s.effects_volume = stored_percent(store, settings_keys::kEffectsVolume, s.effects_volume);
    s.touch = touch_mode_from(store.get_text(settings_keys::kTouchControls));
    s.fullscreen = store.get_int(settings_keys::kFullscreen) == 1;
    if (store.has(settings_keys::kFrameCap) && offered_cap(store.get_int(settings_keys::kFrameCap)))
        s.frame_cap = store.get_int(settings_keys::kFrameCap);
    return s;
}

bool write_player_settings(engine::SettingsStore& store, const PlayerSettings& s) {
    bool ok = store.set_int(settings_keys::kMusicVolume, s.music_volume);
    ok = store.set_int(settings_keys::kEffectsVolume, s.effects_volume) && ok;
    ok = store.set_text(settings_keys::kTouchControls, touch_mode_name(s.touch)) && ok;
    ok = store.set_int(settings_keys::kFullscreen, s.fullscreen ? 1 : 0) && ok;
    ok = store.set_int(settings_keys::kFrameCap, s.frame_cap) && ok;
    return ok;
}

void apply_player_settings(engine::Engine& engine, const PlayerSettings& s) {
    engine.audio().set_group_volume(engine::SoundGroup::Music, float(s.music_volume) / 100.0f);
    engine.audio().set_group_volume(engine::SoundGroup::Effects, float(s.effects_volume) / 100.0f);
    engine.set_config(kTouchControlsSetting, touch_mode_name(s.touch));
    engine.set_config(kFullscreenSetting, s.fullscreen ? "1" : "0");
    engine.set_config(kFrameCapSetting, std::to_string(s.frame_cap));
}

void apply_stored_player_settings(engine::Engine& engine) {
    apply_player_settings(engine, read_player_settings(engine.store()));
}

} // namespace game
