// The player settings' buttons and labels.
#include "game/shell/settings_panel.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "engine/runtime/engine.h"
#include "engine/store/settings_store.h"

namespace game {

namespace {

// Where the window is not the game's own to size, the full-screen choice has no meaning.
bool owns_window(const engine::Engine& e) {
    return e.config("platform") != "web";
}

const char* touch_text(TouchMode mode) {
    switch (mode) {
    case TouchMode::Always:
        return "HER ZAMAN";
    case TouchMode::Never:
        return "HİÇBİR ZAMAN";
    case TouchMode::Auto:
        break;
    }
    return "OTOMATİK";
}

void set_text(const engine::Ref<engine::Label>& label, const std::string& text) {
    if (engine::Label* l = label.get())
        l->text = text;
}

} // namespace

void SettingsPanel::describe(engine::ClassInfo<SettingsPanel>& c) {
    c.field("musicValue", &SettingsPanel::musicValue)
        .field("effectsValue", &SettingsPanel::effectsValue)
        .field("touchValue", &SettingsPanel::touchValue)
        .field("fullscreenValue", &SettingsPanel::fullscreenValue)
        .field("frameCapValue", &SettingsPanel::frameCapValue)
        .field("fullscreenRow", &SettingsPanel::fullscreenRow);
    c.op("MusicDown", &SettingsPanel::MusicDown)
        .op("MusicUp", &SettingsPanel::MusicUp)
        .op("EffectsDown", &SettingsPanel::EffectsDown)
        .op("EffectsUp", &SettingsPanel::EffectsUp)
        .op("NextTouchMode", &SettingsPanel::NextTouchMode)
        .op("ToggleFullscreen", &SettingsPanel::ToggleFullscreen)
        .op("NextFrameCap", &SettingsPanel::NextFrameCap);
}

void SettingsPanel::start() {
    if (engine::Object* row = fullscreenRow.get())
        row->set_active(owns_window(engine()));
    show(read_player_settings(engine().store()));
}

void SettingsPanel::change(void (*edit)(PlayerSettings&)) {
    PlayerSettings s = read_player_settings(engine().store());
    edit(s);
    // A refused write is shown by the store's own notice; the choice still applies now.
    write_player_settings(engine().store(), s);
    apply_player_settings(engine(), s);
    show(s);
}

void SettingsPanel::step_volume(int32_t& volume, int direction) {
    volume = std::clamp(volume + direction * PlayerSettings::kVolumeStep, 0, 100);
}

void SettingsPanel::NextTouchMode() {
    change([](PlayerSettings& s) {
        s.touch = s.touch == TouchMode::Auto     ? TouchMode::Always
                  : s.touch == TouchMode::Always ? TouchMode::Never
                                                 : TouchMode::Auto;
    });
}

void SettingsPanel::ToggleFullscreen() {
    if (!owns_window(engine()))
        return;
    change([](PlayerSettings& s) { s.fullscreen = !s.fullscreen; });
}

void SettingsPanel::NextFrameCap() {
    change([](PlayerSettings& s) {
        const auto* caps = std::begin(PlayerSettings::kFrameCaps);
        const auto* end = std::end(PlayerSettings::kFrameCaps);
        const auto* at = std::find(caps, end, s.frame_cap);
        s.frame_cap = (at == end || at + 1 == end) ? *caps : *(at + 1);
    });
}

void SettingsPanel::show(const PlayerSettings& s) {
    set_text(musicValue, std::to_string(s.music_volume));
    set_text(effectsValue, std::to_string(s.effects_volume));
    set_text(touchValue, touch_text(s.touch));
    set_text(fullscreenValue, s.fullscreen ? "AÇIK" : "KAPALI");
    set_text(frameCapValue, std::to_string(s.frame_cap));
}

} // namespace game
