// Opening and closing the arena's pause.
#include "game/shell/arena_pause.h"

#include "engine/input/input.h"
#include "engine/runtime/engine.h"
#include "game/arena/demo_stage.h"
#include "game/shell/progress.h"

namespace game {

void ArenaPause::describe(engine::ClassInfo<ArenaPause>& c) {
    c.field("panel", &ArenaPause::panel);
    c.op("Open", &ArenaPause::Open)
        .op("Continue", &ArenaPause::Continue)
        .op("Menu", &ArenaPause::Menu);
}

void ArenaPause::on_destroy() {
    if (is_open())
        engine().set_paused(false);
}

bool ArenaPause::is_open() const {
    const engine::Object* p = panel.get();
    return p != nullptr && p->active_self();
}

void ArenaPause::update() {
    // Runs after the stage's update (the stage comes first in the scene), so `was_playing_` is
    // what the stage left at the end of the last frame.
    if (engine().input().pressed(engine::Key::Escape)) {
        if (is_open())
            Continue();
        else if (was_playing_ && TarkelVoxel::DemoStage::Playing)
            Open();
    }
    was_playing_ = TarkelVoxel::DemoStage::Playing;
}

void ArenaPause::Open() {
    engine::Object* p = panel.get();
    if (p == nullptr || !TarkelVoxel::DemoStage::Playing)
        return;
    p->set_active(true);
    engine().set_paused(true);
}

void ArenaPause::Continue() {
    if (engine::Object* p = panel.get())
        p->set_active(false);
    engine().set_paused(false);
}

void ArenaPause::Menu() {
    engine().set_paused(false);
    engine().load_scene(progress::kMenuScene);
}

} // namespace game
