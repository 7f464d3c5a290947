// The settings screen's player settings, beside its score tools: music and effects volume, the
// touch controls, full screen (on the desktop) and the frame cap. Each button changes one
// choice, stores it and applies it at once; the labels show what is chosen.
#pragma once

#include "engine/core/class_registry.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/label.h"
#include "game/shell/player_settings.h"

namespace game {

class SettingsPanel : public engine::Component {
public:
    engine::Ref<engine::Label> musicValue;
    engine::Ref<engine::Label> effectsValue;
    engine::Ref<engine::Label> touchValue;
    engine::Ref<engine::Label> fullscreenValue;
    engine::Ref<engine::Label> frameCapValue;
    // The full-screen row: hidden where the page or the phone owns the screen.
    engine::Ref<engine::Object> fullscreenRow;

    static void describe(engine::ClassInfo<SettingsPanel>& c);
    void start() override;

    void MusicDown() {
        change([](PlayerSettings& s) { step_volume(s.music_volume, -1); });
    }
    void MusicUp() {
        change([](PlayerSettings& s) { step_volume(s.music_volume, 1); });
    }
    void EffectsDown() {
        change([](PlayerSettings& s) { step_volume(s.effects_volume, -1); });
    }
    void EffectsUp() {
        change([](PlayerSettings& s) { step_volume(s.effects_volume, 1); });
    }
    void NextTouchMode();
    void ToggleFullscreen();
    void NextFrameCap();

private:
    static void step_volume(int32_t& volume, int direction);
    // Edits the stored choices, stores and applies them, and shows them.
    void change(void (*edit)(PlayerSettings&));
    void show(const PlayerSettings& s);
};

} // namespace game
