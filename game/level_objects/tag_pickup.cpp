// The tag-testing score pickups' shared behaviour.
#include "game/level_objects/tag_pickup.h"

#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/contact.h"
#include "engine/runtime/engine.h"
#include "game/level_objects/score_counting.h"
#include "game/shell/progress.h"

namespace game {

// When the scene has no such label, `puanyazi` stays unset by this call and `touched_by` passes on
// whatever its handle yields.
void TagPickup::start() {
    if (engine::Object* o = scene().find(progress::kScoreLabel))
        puanyazi = o->get_component<engine::Label>();
}

void TagPickup::touched_by(const engine::Object& other) {
    // A touch by an object with another tag leaves the pickup unspent for the collector.
    if (counted_ || other.tag != progress::kCollectorTag)
        return;
    counted_ = true;
    add_to_score(engine(), amount_, puanyazi.get());
    scene().destroy(object());
}

} // namespace game
