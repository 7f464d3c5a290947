// A level exit that loads its scene when a collider on the player's body object "Boy" touches it.
#include "game/shell/bolum_gec.h"

#include "engine/physics/contact.h"
#include "engine/runtime/engine.h"
#include "game/shell/progress.h"

namespace game {

void bolum_gec::on_collision_enter(const engine::Collision& collision) {
    if (collision.object != nullptr && collision.object->name == progress::kPlayerBody)
        engine().load_scene(bolumno);
}

} // namespace game
