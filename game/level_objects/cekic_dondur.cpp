// The spinning hammer's turn and its delayed removal.
#include "game/level_objects/cekic_dondur.h"

#include "engine/core/scene.h"
#include "engine/core/transform.h"

namespace game {

namespace {
constexpr float kDegreesPerFrame = 10.0f;
constexpr float kRemovalDelay = 1.0f; // seconds after a contact
} // namespace

void cekic_dondur::update() {
    transform().rotate(engine::Vec3(0.0f, kDegreesPerFrame, 0.0f));
}

// Every contact asks again and nothing is cancelled: the first call to run removes the hammer,
// and the removal lets the later ones lapse.
void cekic_dondur::on_collision_enter(const engine::Collision&) {
    invoke("fonksiyon", kRemovalDelay);
}

void cekic_dondur::fonksiyon() {
    scene().destroy(object());
}

} // namespace game
