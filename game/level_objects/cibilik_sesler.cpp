// The collecting object's star sound.
#include "game/level_objects/cibilik_sesler.h"

#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/contact.h"
#include "game/shell/progress.h"

namespace game {

// Plays the assigned sound when the touched object carries the star tag; with no sound assigned,
// the touch passes silently.
void cibilik_sesler::touched_by(const engine::Object& other) {
    if (other.tag != progress::kStar)
        return;
    if (engine::AudioSource* sound = yildizSesi.get())
        sound->play();
}

} // namespace game
