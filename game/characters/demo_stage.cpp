// The stage's class-wide state.
#include "game/characters/demo_stage.h"

namespace TarkelVoxel {

// Each update eases the displays, takes a start request, then either runs the match or ends it.
// SpawnEnemy raises the shared enemy count and EnemyBehaviour::Die lowers it; when it reaches
// DeadEnd the match is lost. Displays work by pop and ease: an event sets a scale or colour at
// once, and EaseDisplays draws it back over later updates. Enemies reach the stage through the
// class-wide values, so clearing Playing also makes them remove themselves. awake must run before
// GameStart, since it measures the ground and finds the music.
engine::Ref<DemoStage> DemoStage::Main;
// Zeroed by GameStart, raised by SpawnEnemy and lowered by EnemyBehaviour::Die while a match runs.
// Code that changes it calls FreshBar afterwards, or the bar shows the old count.
int32_t DemoStage::CurrentEnemyNum = 0;
bool DemoStage::Playing = false;

void DemoStage::awake() {
    Main = this;
}

void DemoStage::on_destroy() {
    // A handle into an engine that may be torn down must not outlive its stage.
    if (Main.get() == this)
        Main = nullptr;
}

} // namespace TarkelVoxel
