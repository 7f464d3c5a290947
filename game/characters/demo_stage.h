// The arena stage, published class-wide with the enemy count and the playing flag so that
// enemies and weapons reach it without a reference. Here only what the characters call; the
// arena's match, spawning and displays come with the arena itself.
#pragma once

#include <cstdint>

#include "engine/core/class_registry.h"
#include "engine/core/component.h"

namespace TarkelVoxel {

class DemoStage : public engine::Component {
public:
    // The live stage (empty once it is gone), the enemies in the arena and whether a match runs.
    static engine::Ref<DemoStage> Main;
    static int32_t CurrentEnemyNum;
    static bool Playing;

    static void describe(engine::ClassInfo<DemoStage>& c) {
        c.op("PlayDieoutSound", &DemoStage::PlayDieoutSound);
    }

    // Sound requests by number; the stage plays nothing.
    static void PlaySound(int32_t id, float v = 1.0f) {
        (void)id;
        (void)v;
    }
    void PlayDieoutSound() {}

    void awake() override;
    void on_destroy() override;
};

} // namespace TarkelVoxel
