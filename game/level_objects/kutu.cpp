// The breakable box's contact.
#include "game/level_objects/kutu.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/contact.h"
#include "game/shell/progress.h"

namespace game {

// Removes its own object on contact with a hammer-tagged one; the null test must come before the
// tag is read.
void kutu::on_collision_enter(const engine::Collision& collision) {
    if (collision.object != nullptr && collision.object->tag == progress::kHammerTag)
        scene().destroy(object());
}

} // namespace game
