// The follow camera's offset, measured once and kept.
#include "game/level_objects/kamera_takip.h"

#include "engine/core/transform.h"

namespace game {

// A followed object that is gone leaves the camera where it is.
void kameraTakip::start() {
    if (engine::Object* followed = kure.get())
        aradakifark = transform().position() - followed->transform().position();
}

void kameraTakip::update() {
    if (engine::Object* followed = kure.get())
        transform().set_position(followed->transform().position() + aradakifark);
}

} // namespace game
