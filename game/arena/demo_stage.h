// The survival arena: one player character on a ground while enemies drop in at a quickening
// pace, until DeadEnd of them are in the arena at once. The stage keeps the kills, the combo, the
// stored best, the enemy-count bar, the game-over panel, the music's pitch and the light's tint,
// and answers Return (first match), Escape (next match) and Tab (next character); its two
// on-screen buttons ask for the same start and switch as the keys.
//
// It publishes itself and two values class-wide so that enemies and the stage camera reach it
// without a reference; they outlive the stage (Main turns empty when it goes).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/class_registry.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/types.h"
#include "engine/render/camera.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"

namespace TarkelVoxel {

class DemoStage : public engine::Component {
public:
    // The live stage (empty once it is gone), the enemies in the arena and whether a match runs.
    static engine::Ref<DemoStage> Main;
    static int32_t CurrentEnemyNum;
    static bool Playing;

    engine::Ref<engine::Light> MainLight;
    engine::Ref<engine::Object> MainGround; // its local scale sizes the arena
    engine::Ref<engine::Label> KillNum;
    engine::Ref<engine::Label> HighScore;
    engine::Ref<engine::Image> HPBarIMG; // the bar's fill, scaled horizontally
    engine::Ref<engine::Label> HPBarTXT;
    engine::Ref<engine::Object> GameOverUI; // carries an Image
    engine::Ref<engine::Label> GameOverMSG;
    engine::Ref<engine::Object> MainBar;
    engine::Ref<engine::Label> _1; // the combo label on the bar's fill end
    int32_t DeadEnd = 100;
    std::vector<engine::Ref<engine::Object>> Enemys;
    std::vector<engine::Ref<engine::Object>> Players;
    std::vector<std::string> SFXs; // kept for the scene; nothing reads them

    engine::Ref<engine::Object> CurrentPlayer;
    engine::Ref<engine::Object> PlayerSign;

    static void describe(engine::ClassInfo<DemoStage>& c);

    void awake() override;
    void update() override;
    void on_destroy() override;
    void inspect(nlohmann::json& out) const override;

    void GameStart();
    void SpawnEnemy();
    void FreshBar();
    // Counts a kill on the live stage.
    static void AddKillNum();
    // Sound requests by number; the stage plays nothing.
    static void PlaySound(int32_t id, float v = 1.0f) {
        (void)id;
        (void)v;
    }
    void PlayDieoutSound() {}
    // On-screen buttons: a start (when no match runs, as Escape) and a switch to the next
    // character (during a match, as Tab), both taken at the stage's next update with the keys.
    void StartButton() { startRequested = true; }
    void NextPlayerButton() { switchRequested = true; }
    // Opens a web address in the system's browser.
    void OpenURL(const std::string& url);

    float current_spawn_gap() const { return CurrentSpawnGap; }
    int32_t current_kill_num() const { return currentKillNum; }
    int32_t combo_count() const { return combo; }
    int32_t current_player_id() const { return currentPlayerID; }

protected:
    void AddKill();
    void SwitchPlayer();
    bool StartWanted();
    void RunMatch(float now);
    void LoseMatch();
    void EaseDisplays(float dt);
    void Alert(float now);
    void SetPlayerSignText(const engine::Object& tmpl);
    static void PopLabel(engine::Label& label);

    float CurrentSpawnGap = 2.0f;
    float LastSpawnTime = -100.0f;
    float PrevAlertTime = -100.0f;
    engine::Vec2 SpawnRange{0.0f};
    int32_t currentKillNum = 0;
    int32_t highScore = 0;
    int32_t currentPlayerID = 0;
    engine::Color LightColor{1.0f};
    float AimPitch = 1.0f;
    bool FirstStart = true;
    engine::Ref<engine::AudioSource> Audio;
    int32_t combo = 0;
    bool startRequested = false;
    bool switchRequested = false;
};

} // namespace TarkelVoxel
