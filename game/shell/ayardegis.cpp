// The settings screen's three buttons.
#include "game/shell/ayardegis.h"

#include "engine/math/number_text.h"
#include "engine/runtime/engine.h"
#include "engine/store/settings_store.h"
#include "game/shell/progress.h"

namespace game {

void ayardegis::describe(engine::ClassInfo<ayardegis>& c) {
    c.field("yazi", &ayardegis::yazi)
        .op("temzle", &ayardegis::temzle)
        .op("geri", &ayardegis::geri)
        .op("puan", &ayardegis::puan);
}

// This takes the rank marks along with the score and the player's name, so the next level start
// arms its ranks again.
void ayardegis::temzle() {
    engine().store().delete_all();
}

void ayardegis::geri() {
    engine().load_scene(progress::kMenuScene);
}

// Writes only the store. Text that does not parse leaves the previous score in place, and so does
// a missing input field.
void ayardegis::puan() {
    engine::InputField* field = yazi.get();
    if (field == nullptr)
        return;
    // Anything but a 32-bit decimal integer stores nothing.
    if (auto value = engine::parse_int32(field->text))
        engine().store().set_int(progress::kScore, *value);
}

} // namespace game
